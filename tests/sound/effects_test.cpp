// The effects as synthesized: each one short, starting and ending without a
// click, the same every time, and telling apart who was hit from who struck,
// and the first player from the second.
#include "sound/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Loops in the tests below take their effects from this hand-kept list, so an Effect missing here
// goes unchecked by them. Each test builds its own EffectBank and reads the samples it returns,
// through peak() for loudness and same() for equality.
constexpr Effect allEffects[] = {Effect::hitTaken, Effect::hitLanded, Effect::recruit, Effect::mend,
                                 Effect::charged,  Effect::out,       Effect::winner,  Effect::newMatch};

// Negative swings count too: samples 500 and -9000 give 9000. A sound without samples gives 0.
int peak(const EffectSound& sound)
{
    int most = 0;
    for (int32_t i = 0; i < sound.length; ++i)
        most = std::max(most, std::abs(static_cast<int>(sound.samples[i])));
    return most;
}

TEST(Effects, EachIsShortAudibleAndStartsAndEndsQuietly)
{
    const EffectBank bank;
    for (const Effect effect : allEffects) {
        for (int player = 0; player < 2; ++player) {
            SCOPED_TRACE(std::to_string(static_cast<int>(effect)) + " of player " + std::to_string(player));
            const EffectSound sound = bank.sound(effect, player);
            // Lengths count samples, so the bounds are over a twentieth of a second and at most
            // one second.
            EXPECT_GT(sound.length, soundRate / 20);
            EXPECT_LE(sound.length, soundRate);
            EXPECT_GT(peak(sound), 2000);
            EXPECT_LT(peak(sound), 20000) << "room for several at once";
            EXPECT_LT(std::abs(sound.samples[0]), 200);
            EXPECT_LT(std::abs(sound.samples[sound.length - 1]), 200);
        }
    }
    EXPECT_EQ(bank.longest(), bank.sound(Effect::winner, 0).length);
}

bool same(const EffectSound& a, const EffectSound& b)
{
    // Lengths are compared first, so std::equal never reads past the end of b.
    return a.length == b.length && std::equal(a.samples, a.samples + a.length, b.samples);
}

TEST(Effects, WhoWasHitWhoStruckAndWhoseSoundDiffer)
{
    const EffectBank bank;
    EXPECT_FALSE(same(bank.sound(Effect::hitTaken, 0), bank.sound(Effect::hitLanded, 0)));
    for (const Effect effect : allEffects) {
        // The new match's sound belongs to neither player: -1 and 1 must give the same samples, as
        // checked below.
        if (effect != Effect::newMatch) {
            EXPECT_FALSE(same(bank.sound(effect, 0), bank.sound(effect, 1))) << static_cast<int>(effect);
        }
    }
    EXPECT_TRUE(same(bank.sound(Effect::newMatch, -1), bank.sound(Effect::newMatch, 1)));
}

TEST(Effects, AreTheSameEveryTime)
{
    // Two separately built banks, since comparing one with itself would not show synthesis that
    // varies between constructions.
    const EffectBank first;
    const EffectBank second;
    for (const Effect effect : allEffects)
        EXPECT_TRUE(same(first.sound(effect, 1), second.sound(effect, 1))) << static_cast<int>(effect);
}

}  // namespace
