// The frame counter after 2^31 frames: it wraps to the most negative value,
// and the sweep and the heads' roaming keep working on negative counts.
#include "core/frame_counter.h"
#include "core/keys.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "platform/video.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t mostPositive = std::numeric_limits<int32_t>::max();
constexpr int32_t mostNegative = std::numeric_limits<int32_t>::min();

const FrameInput noKeysHeld;
FrameInput idleKeyboard(void*, const GameState&)
{
    return noKeysHeld;
}
uint32_t stoppedClock(void*)
{
    return 0;
}
void noFlip(void*) {}
const Platform idlePlatform{.context = nullptr,
                            .readInput = idleKeyboard,
                            .ticks = stoppedClock,
                            .flip = noFlip,
                            .afterFlip = nullptr,
                            .paced = false,
                            .delay = nullptr};

constexpr uint32_t untouched = 0x00abcdef;

uint32_t grey(int shade)
{
    return mapColour(static_cast<uint8_t>(shade), static_cast<uint8_t>(shade), static_cast<uint8_t>(shade));
}

class FrameCounterWrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        buildFieldOnce();
        savedCounter = frameCounter;
        savedMask = channelMask;
        savedReversed = sweepReversed;
        startMatch(game);
    }

    void TearDown() override
    {
        endMatch(game);
        frameCounter = savedCounter;
        channelMask = savedMask;
        sweepReversed = savedReversed;
    }

    void stopHeads()
    {
        for (int i = 0; i < 2; ++i)
            game.players[i].setVelocity(0, 0);
    }

    GameState game;
    int32_t savedCounter = 0;
    ChannelMask savedMask;
    int32_t savedReversed = 0;
};

TEST_F(FrameCounterWrap, RunsFromMostPositiveToMostNegativeAndOn)
{
    frameCounter = mostPositive - 2;
    runFrame(game, idlePlatform);
    runFrame(game, idlePlatform);
    EXPECT_EQ(frameCounter, mostPositive);
    runFrame(game, idlePlatform);
    EXPECT_EQ(frameCounter, mostNegative);
    runFrame(game, idlePlatform);
    EXPECT_EQ(frameCounter, mostNegative + 1);
    EXPECT_EQ(game.state, MatchState::Playing);
}

// The most negative count is a multiple of 256: a new mask, the sweep turned
// around, and every line it paints black (k = 0). The frame before it changes nothing.
TEST_F(FrameCounterWrap, MostNegativeCountRedrawsMaskAndTurnsSweep)
{
    frameCounter = mostPositive - 1;
    channelMask = ChannelMask{1, 0, 1};
    sweepReversed = 0;
    runFrame(game, idlePlatform);
    ASSERT_EQ(frameCounter, mostPositive);
    EXPECT_EQ(channelMask.red, 1);
    EXPECT_EQ(channelMask.green, 0);
    EXPECT_EQ(channelMask.blue, 1);
    EXPECT_EQ(sweepReversed, 0);

    // The sweep comes first in the frame, so its three draws are the first after srand.
    constexpr unsigned seed = 4242;
    seedRandom(seed);
    ChannelMask expected;
    expected.red = gameRandom.next() % 2;
    expected.green = gameRandom.next() % 2;
    expected.blue = gameRandom.next() % 2;
    channelMask = ChannelMask{static_cast<uint8_t>(1 - expected.red), static_cast<uint8_t>(1 - expected.green),
                              static_cast<uint8_t>(1 - expected.blue)};
    fillTestScreen(untouched);
    seedRandom(seed);
    runFrame(game, idlePlatform);

    ASSERT_EQ(frameCounter, mostNegative);
    EXPECT_EQ(channelMask.red, expected.red);
    EXPECT_EQ(channelMask.green, expected.green);
    EXPECT_EQ(channelMask.blue, expected.blue);
    EXPECT_EQ(sweepReversed, 1);
    // p = 0, reversed: the left quarter takes column 15 (residue 15 - p), not column 0.
    EXPECT_EQ(pixelAt(15, 100), grey(0));
    EXPECT_EQ(pixelAt(0, 100), untouched);
    EXPECT_EQ(pixelAt(512, 15), grey(0));
    EXPECT_EQ(pixelAt(512, 16), untouched);
}

// One frame after the wrap p = -15 and k = 255: passes 1 and 3 start off the
// screen at -15 and paint residue 1, passes 2 and 4 start at 1038 and 782 and paint residue 14.
TEST_F(FrameCounterWrap, NegativeCountPaintsTheOnScreenLines)
{
    frameCounter = mostNegative;
    channelMask = ChannelMask{1, 1, 1};
    sweepReversed = 0;
    fillTestScreen(untouched);
    runFrame(game, idlePlatform);
    ASSERT_EQ(frameCounter, mostNegative + 1);

    // Shade = 255 * intensity / 128, low 8 bits: 191 gives 124, 255 gives 252.
    EXPECT_EQ(pixelAt(1, 1), grey(124));
    EXPECT_EQ(pixelAt(257, 384), grey(252));
    EXPECT_EQ(pixelAt(512, 129), grey(252));

    struct Spot {
        int x;
        int y;
        bool painted;
    };
    const Spot spots[] = {
        {1, 700, true},     // left column 1
        {497, 384, true},   // left column 497, inside the quarter
        {497, 368, false},  // column 497 above the quarter, on no top row
        {1022, 50, true},   // right column 1022
        {526, 384, true},   // right column 526
        {300, 1, true},     // top row 1
        {512, 369, true},   // top row 369
        {300, 766, true},   // bottom row 766
        {512, 398, true},   // bottom row 398
        {0, 100, false},    // the lines of p = 0
        {1023, 100, false}, {512, 0, false},  {512, 767, false}, {15, 100, false},  // the lines of p = +15
        {1008, 100, false}, {512, 15, false}, {512, 752, false},
    };
    for (const Spot& spot : spots) {
        const int shade = 255 * fieldSample(spot.x, spot.y) / 128 % 256;
        EXPECT_EQ(pixelAt(spot.x, spot.y), spot.painted ? grey(shade) : untouched)
            << "at (" << spot.x << ", " << spot.y << ")";
    }
}

// Roaming runs when the counter is a multiple of 10, negative ones included:
// -2147483640 is, -2147483641 is not.
TEST_F(FrameCounterWrap, HeadsRoamOnNegativeMultiplesOfTen)
{
    frameCounter = mostNegative + 6;
    stopHeads();
    runFrame(game, idlePlatform);
    ASSERT_EQ(frameCounter, -2147483641);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(game.players[i].vx, 0) << "player " << i;
        EXPECT_EQ(game.players[i].vy, 0) << "player " << i;
    }

    runFrame(game, idlePlatform);
    ASSERT_EQ(frameCounter, -2147483640);
    // From rest any nudge of 5 leaves at least one component non-zero.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(game.players[i].vx != 0 || game.players[i].vy != 0) << "player " << i;
}

}  // namespace
