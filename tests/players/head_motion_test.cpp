#include "core/frame_counter.h"
#include "gfx/field.h"
#include "motion.h"
#include "players/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int32_t midX = 512 * 8;
constexpr int32_t midY = 384 * 8;

// Roaming runs only when frameCounter is a multiple of 10; most tests must not roam.
class HeadMotion : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFrameCounter = frameCounter;
        frameCounter = 1;
    }
    void TearDown() override { frameCounter = savedFrameCounter; }

    // A head of 10 pixels' radius (80 eighths) at rest in its pulse.
    static void placeHead(Player& player, int32_t x, int32_t y, int32_t vx, int32_t vy)
    {
        player.setRadius(10);
        player.x = x;
        player.y = y;
        player.vx = vx;
        player.vy = vy;
    }

private:
    int32_t savedFrameCounter = 0;
};

// Each case gives the head's motion after each successive call; the margin is the
// radius plus 5 pixels, an axis bounces on its own, and a bounce is negated before the limit.
TEST_F(HeadMotion, BouncesOffTheMarginOfRadiusPlusFivePixels)
{
    struct Case {
        const char* name;
        Motion start;
        std::vector<Motion> afterEachCall;
    };
    const Case cases[] = {
        {"left: pixel 14 bounces", {120, midY, -8, 0}, {{120, midY, 8, 0}}},
        {"left: pixel 15 stays", {128, midY, -8, 0}, {{120, midY, -8, 0}}},
        {"right: pixel 1009 bounces", {8064, midY, 8, 0}, {{8064, midY, -8, 0}}},
        {"right: pixel 1008 stays", {8056, midY, 8, 0}, {{8064, midY, 8, 0}}},
        {"top: pixel 14 bounces", {midX, 120, 0, -8}, {{midX, 120, 0, 8}}},
        {"top: pixel 15 stays", {midX, 128, 0, -8}, {{midX, 120, 0, -8}}},
        {"bottom: pixel 753 bounces", {midX, 6016, 0, 8}, {{midX, 6016, 0, -8}}},
        {"bottom: pixel 752 stays", {midX, 6008, 0, 8}, {{midX, 6016, 0, 8}}},
        {"axes bounce independently", {120, midY, -8, 8}, {{120, midY + 8, 8, 8}}},
        {"inside the margin: stays put, flips every call", {100, midY, 2, 0}, {{100, midY, -2, 0}, {100, midY, 2, 0}}},
        {"fast bounce is negated, then limited", {8040, midY, 40, 0}, {{8040, midY, -39, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player head;
        placeHead(head, c.start[0], c.start[1], c.start[2], c.start[3]);
        for (const Motion& expected : c.afterEachCall) {
            head.moveHead(false);
            EXPECT_EQ((Motion{head.x, head.y, head.vx, head.vy}), expected);
        }
    }
}

TEST_F(HeadMotion, SpeedLimitTakesOneUnitPerCallAboveThirty)
{
    struct Case {
        int32_t velocity;
        int32_t limited;
    };
    for (const Case c : {Case{31, 30}, Case{-45, -44}, Case{30, 30}, Case{-30, -30}, Case{-31, -30}}) {
        SCOPED_TRACE(c.velocity);
        Player head;
        placeHead(head, midX, midY, c.velocity, c.velocity);
        head.moveHead(false);
        // The step uses the velocity from before the limit.
        EXPECT_EQ(head.x, midX + c.velocity);
        EXPECT_EQ(head.y, midY + c.velocity);
        EXPECT_EQ(head.vx, c.limited);
        EXPECT_EQ(head.vy, c.limited);
    }
}

TEST_F(HeadMotion, HeldKeyPullsHeadOneUnitPerFollowerTowardsEach)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> followers;
        int32_t endVx;
        int32_t endVy;
    };
    const Case cases[] = {
        {"three behind, one ahead", {{400, 3072}, {400, 3072}, {400, 3072}, {1200, 3072}}, -2, 0},
        {"two above, one below", {{800, 2000}, {800, 2000}, {800, 4000}}, 0, -1},
        {"same pixel, eighths apart", {{803, 3072}, {800, 3070}}, 1, -1},
        {"no followers", {}, 0, 0},
    };
    // A tenth frame: with the key held the head must not roam even then.
    frameCounter = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player head;
        placeHead(head, 800, 3072, 0, 0);
        for (const auto& [fx, fy] : c.followers) {
            Mote follower;
            follower.x = fx;
            follower.y = fy;
            head.addFollower(follower);
        }
        head.moveHead(true);
        EXPECT_EQ(head.vx, c.endVx);
        EXPECT_EQ(head.vy, c.endVy);
    }
}

// The 16 sample offsets around the head, in pixels, direction k = 0 to 15.
constexpr std::pair<int, int> sampleOffsets[16] = {
    {16, 0},  {14, 6},   {11, 11},   {6, 14},   {0, 15},  {-6, 14}, {-11, 11}, {-14, 6},
    {-15, 0}, {-14, -6}, {-11, -11}, {-6, -14}, {0, -15}, {6, -14}, {11, -11}, {14, -6},
};

// Writes sample intensities into the global field around one head and zeroes
// every cell it touched afterwards.
class Roaming : public HeadMotion {
protected:
    static constexpr int headPixelX = 512;
    static constexpr int headPixelY = 384;

    void SetUp() override
    {
        HeadMotion::SetUp();
        frameCounter = 20;
        for (int k = 0; k < 16; ++k)
            setSample(k, 0);
    }
    void TearDown() override
    {
        for (const auto& [column, row] : touched)
            fieldMap.setIntensity(column, row, 0);
        HeadMotion::TearDown();
    }

    void setCell(int column, int row, uint8_t value)
    {
        fieldMap.setIntensity(column, row, value);
        touched.emplace_back(column, row);
    }
    void setSample(int k, uint8_t value)
    {
        setCell(headPixelX + sampleOffsets[k].first, headPixelY + sampleOffsets[k].second, value);
    }

    std::vector<std::pair<int, int>> touched;
};

TEST_F(Roaming, NudgesTowardsBrightestSample)
{
    struct Case {
        const char* name;
        std::vector<int> brightest;  // directions given the greatest intensity
        bool dimBackground;          // the other samples hold 10 rather than 0
        int32_t vx;
        int32_t endVx;
        int32_t endVy;
    };
    const Case cases[] = {
        {"east, k = 0", {0}, true, 0, 5, 0},
        {"k = 2", {2}, true, 0, 3, 3},
        {"south, k = 4", {4}, true, 0, 0, 4},
        {"west, k = 8", {8}, true, 0, -4, 0},
        {"north, k = 12", {12}, true, 0, 0, -4},
        {"all samples 0", {}, false, 0, 4, -1},
        {"moving east, brightest west", {8}, false, 3, -1, 0},
        {"moving west, brightest east", {0}, false, -3, 2, 0},
        {"tie between k = 3 and k = 9", {3, 9}, true, 0, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 16; ++k)
            setSample(k, c.dimBackground ? 10 : 0);
        for (const int k : c.brightest)
            setSample(k, 200);
        Player head;
        // Mid-pixel, so that a step of 3 eighths either way keeps the head's pixel.
        placeHead(head, headPixelX * 8 + 4, headPixelY * 8 + 4, c.vx, 0);
        head.moveHead(false);
        EXPECT_EQ(head.vx, c.endVx);
        EXPECT_EQ(head.vy, c.endVy);
    }
}

TEST_F(Roaming, SamplesAroundTheSteppedPosition)
{
    for (int k = 0; k < 16; ++k)
        setSample(k, 10);
    setSample(4, 200);
    Player head;
    // Steps from pixel 511 into pixel 512, around which the samples lie.
    placeHead(head, (headPixelX - 1) * 8 + 4, headPixelY * 8 + 4, 5, 0);
    head.moveHead(false);
    EXPECT_EQ(head.vx, 5);
    EXPECT_EQ(head.vy, 4);
}

TEST_F(Roaming, OnlyEveryTenthFrame)
{
    setSample(0, 200);
    for (const int32_t frame : {1, 9, 11, 25}) {
        SCOPED_TRACE(frame);
        frameCounter = frame;
        Player head;
        placeHead(head, headPixelX * 8, headPixelY * 8, 3, -2);
        head.moveHead(false);
        EXPECT_EQ(head.vx, 3);
        EXPECT_EQ(head.vy, -2);
    }
}

// Flat offset of a cell's intensity byte, as the map stores it column by column.
long flatIntensityOffset(int column, int row)
{
    return static_cast<long>(column) * fieldColumnBytes + static_cast<long>(row) * fieldCellBytes + 2;
}

TEST_F(Roaming, SamplesOffTheMapCountAsZero)
{
    const long mapBytes = static_cast<long>(sizeof(fieldMap.cells));
    const std::pair<int, int> headPixels[] = {{3, 384}, {1020, 384}, {512, 3}, {512, 764}, {0, 0}, {1023, 767}};
    for (const auto& [hx, hy] : headPixels) {
        SCOPED_TRACE(testing::Message() << "head at pixel (" << hx << ", " << hy << ")");
        std::vector<std::pair<int, int>> onMap;
        for (const auto& [dx, dy] : sampleOffsets) {
            const int column = hx + dx;
            const int row = hy + dy;
            if (column >= 0 && column < 1024 && row >= 0 && row < 768) {
                setCell(column, row, 0);
                onMap.emplace_back(column, row);
            }
        }
        // An off-map row would otherwise land in a neighbouring column: make that cell bright.
        for (const auto& [dx, dy] : sampleOffsets) {
            const int column = hx + dx;
            const int row = hy + dy;
            const long offset = flatIntensityOffset(column, row);
            const bool offMap = column < 0 || column >= 1024 || row < 0 || row >= 768;
            if (!offMap || offset < 0 || offset >= mapBytes)
                continue;
            const int wrappedColumn = static_cast<int>(offset / fieldColumnBytes);
            const int wrappedRow = static_cast<int>(offset % fieldColumnBytes / fieldCellBytes);
            if (std::find(onMap.begin(), onMap.end(), std::make_pair(wrappedColumn, wrappedRow)) == onMap.end())
                setCell(wrappedColumn, wrappedRow, 255);
        }

        Player head;
        head.x = hx * 8;
        head.y = hy * 8;  // radius 0 and no velocity: the bounce leaves it where it is
        head.moveHead(false);
        EXPECT_EQ(head.x, hx * 8);
        EXPECT_EQ(head.y, hy * 8);
        // No sample above 0: the nudge of the empty choice.
        EXPECT_EQ(head.vx, 4);
        EXPECT_EQ(head.vy, -1);

        for (const auto& [column, row] : touched)
            fieldMap.setIntensity(column, row, 0);
    }
}

TEST_F(HeadMotion, PulseSwingsWidenUntilBoundedCycle)
{
    Player head;
    placeHead(head, midX, midY, 0, 0);
    std::vector<int32_t> radii = {0};  // radii[n] is the radius after call n
    for (int call = 1; call <= 109 + 35 * 5; ++call) {
        head.moveHead(false);
        radii.push_back(head.radius);
    }

    const std::vector<int32_t> firstTwelve(radii.begin() + 1, radii.begin() + 13);
    EXPECT_EQ(firstTwelve, (std::vector<int32_t>{81, 81, 80, 78, 77, 77, 78, 80, 83, 85, 86, 86}));

    EXPECT_GE(*std::min_element(radii.begin() + 1, radii.begin() + 105), 40);
    EXPECT_EQ(radii[105], 35);
    EXPECT_EQ(radii[106], 36);
    EXPECT_EQ(radii[107], 37);
    EXPECT_EQ(radii[108], 38);

    // From call 109 on the radius repeats every 35 calls, and not before.
    constexpr int cycleStart = 109;
    constexpr int period = 35;
    for (int call = cycleStart; call + period < static_cast<int>(radii.size()); ++call)
        EXPECT_EQ(radii[call + period], radii[call]) << "call " << call;
    EXPECT_NE(radii[cycleStart - 1 + period], radii[cycleStart - 1]);
    for (int shorter = 1; shorter < period; ++shorter) {
        bool repeats = true;
        for (int call = cycleStart; call < cycleStart + period; ++call)
            repeats = repeats && radii[call + shorter] == radii[call];
        EXPECT_FALSE(repeats) << "repeats every " << shorter << " calls";
    }
    const auto [lowest, highest] = std::minmax_element(radii.begin() + cycleStart, radii.end());
    EXPECT_EQ(*lowest, 39);
    EXPECT_EQ(*highest, 120);
}

}  // namespace
