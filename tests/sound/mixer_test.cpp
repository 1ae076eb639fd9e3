// The mixer: voices summed with their pan and saturated, a full set of voices
// giving up the one nearest its end, and silence when nothing plays.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int16_t> mixed(Mixer& mixer, int frames)
{
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(Mixer, PansByTheColumnAtEqualPowerNeverWhollyToOneSide)
{
    struct Case {
        int x;
        bool leftLouder;
    };
    for (const Case c : {Case{0, true}, Case{300, true}, Case{800, false}, Case{1023, false}}) {
        const Mixer::Pan pan = Mixer::panAt(c.x);
        EXPECT_EQ(pan.left > pan.right, c.leftLouder) << c.x;
        EXPECT_GT(std::min(pan.left, pan.right), 5000) << c.x;
        const int64_t power = int64_t{pan.left} * pan.left + int64_t{pan.right} * pan.right;
        EXPECT_NEAR(static_cast<double>(power) / (32768.0 * 32768.0), 1.0, 0.01) << c.x;
    }
    const Mixer::Pan middle = Mixer::panAt(512);
    EXPECT_NEAR(middle.left, middle.right, 40);
    EXPECT_EQ(Mixer::panAt(-50).left, Mixer::panAt(0).left);
    EXPECT_EQ(Mixer::panAt(5000).right, Mixer::panAt(1023).right);
}

TEST(Mixer, PlaysAnEffectThroughItsPanThenFallsSilent)
{
    const EffectBank bank;
    Mixer mixer(bank);
    EXPECT_EQ(mixed(mixer, 100), std::vector<int16_t>(200, 0));
    mixer.start(SoundCue{Effect::recruit, 0, 0});
    const EffectSound sound = bank.sound(Effect::recruit, 0);
    const std::vector<int16_t> out = mixed(mixer, sound.length + 100);
    const Mixer::Pan pan = Mixer::panAt(0);
    for (int32_t i = 0; i < sound.length; i += 97) {
        // Mixed at half scale: the lowest bit goes.
        EXPECT_EQ(out[2 * static_cast<size_t>(i)], 2 * (sound.samples[i] * pan.left >> 16));
        EXPECT_EQ(out[2 * static_cast<size_t>(i) + 1], 2 * (sound.samples[i] * pan.right >> 16));
    }
    EXPECT_TRUE(std::all_of(out.begin() + 2 * sound.length, out.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(mixer.voicesPlaying(), 0);
}

TEST(Mixer, ManyLoudVoicesSaturateInsteadOfWrapping)
{
    const EffectBank bank;
    Mixer mixer(bank);
    for (int i = 0; i < Mixer::voiceCount; ++i)
        mixer.start(SoundCue{Effect::winner, 0, 512});
    const std::vector<int16_t> out = mixed(mixer, bank.sound(Effect::winner, 0).length);
    const auto [low, high] = std::minmax_element(out.begin(), out.end());
    EXPECT_EQ(*low, -32768);
    EXPECT_EQ(*high, 32767);
    // Sixteen in-phase copies of one wave: wherever the wave is not near zero the sum stays at an end.
    const EffectSound alone = bank.sound(Effect::winner, 0);
    for (int32_t i = 0; i < alone.length; ++i) {
        if (alone.samples[i] > 8000) {
            ASSERT_EQ(out[2 * static_cast<size_t>(i)], 32767) << i;
        }
    }
}

TEST(Mixer, AFullSetGivesUpTheVoiceNearestItsEnd)
{
    const EffectBank bank;
    Mixer mixer(bank);
    // A short sound first, then long ones: after a while the short one is nearest its end.
    mixer.start(SoundCue{Effect::hitLanded, 0, 0});
    for (int i = 1; i < Mixer::voiceCount; ++i)
        mixer.start(SoundCue{Effect::winner, 1, 1023});
    mixed(mixer, 100);
    EXPECT_EQ(mixer.voicesPlaying(), Mixer::voiceCount);
    mixer.start(SoundCue{Effect::out, 0, 1023});
    EXPECT_EQ(mixer.voicesPlaying(), Mixer::voiceCount);
    // Had a long one been taken, the short one would end within its 70 ms and leave a voice free.
    mixed(mixer, bank.sound(Effect::hitLanded, 0).length);
    EXPECT_EQ(mixer.voicesPlaying(), Mixer::voiceCount);
    mixer.silence();
    EXPECT_EQ(mixer.voicesPlaying(), 0);
    EXPECT_EQ(mixed(mixer, 10), std::vector<int16_t>(20, 0));
}

}  // namespace
