// The background field and its sweep, checked against a plain per-pixel sweep written out line by line.
#include "gfx/field.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/disc.h"
#include "gfx/erase.h"
#include "platform/video.h"
#include "support/random_stream.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Three different channels: the sweep only paints greys or masked greys, never this.
constexpr uint32_t sentinel = 0x00123456;
// The screen is 1024 by 768, so its middle is (512, 384). The quarters below are cut by the two
// diagonals through this pixel, which itself belongs to none of them.
constexpr int centreX = 512;
constexpr int centreY = 384;

// Holds the steps shared by the map tests and the sweep tests. The map is only read by them, so
// one build serves a whole suite, while the globals that steer the sweep are put back around each
// test.
class Field : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The alias FieldSweep makes a second suite of the same fixture, and googletest runs this
        // once for each suite, so both calls must bear being repeated in one process.
        openTestScreen();
        buildFieldOnce();
    }
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
    // The sweep reads these three, and on a colour-change frame it also writes the mask and the
    // direction. Resetting before and after keeps one test's values out of the next, whatever the
    // order they run in.
    static void resetGlobals()
    {
        channelMask = ChannelMask{};
        sweepReversed = 0;
        frameCounter = 0;
    }
};

using FieldSweep = Field;

// Cell (612, 384) is 100 from the centre: 255 - 16 * sqrt(155) = 55.8, cut to 55. Cell (1, 384) is
// 511 away: 255 - 16 * sqrt(256) = -1, which is 255 in eight bits.
TEST_F(Field, IntensityAtListedCells)
{
    struct Case {
        int x, y, intensity;
    };
    const Case cases[] = {
        {512, 384, 0},  {767, 384, 255}, {257, 384, 255}, {512, 129, 255},  {512, 639, 255},
        {612, 384, 55}, {700, 572, 227}, {1, 1, 191},     {1, 384, 255},    {1, 383, 255},
        {1, 385, 255},  {2, 384, 0},     {0, 0, 255},     {1023, 767, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldMap.intensity(c.x, c.y), c.intensity) << "(" << c.x << ", " << c.y << ")";
}

// The edge has a rule of its own: for the corner (0, 0) the interior formula gives a distance of
// 238 and so 189, not 255.
TEST_F(Field, BorderIsFullBright)
{
    // Counting the misses gives one failure with a total instead of one message per cell. Corners
    // are visited twice, which does not matter when the expected count is 0.
    int dim = 0;
    for (int x = 0; x < screenWidth; ++x)
        dim += (fieldMap.intensity(x, 0) != 255) + (fieldMap.intensity(x, 767) != 255);
    for (int y = 0; y < screenHeight; ++y)
        dim += (fieldMap.intensity(0, y) != 255) + (fieldMap.intensity(1023, y) != 255);
    EXPECT_EQ(dim, 0);
}

TEST_F(Field, CellsAreThreeBytesColumnByColumnWithTheFirstTwoZero)
{
    // 1024 * 768 cells of 3 bytes, with no padding; the raw offsets below depend on it.
    static_assert(sizeof(FieldMap) == 2359296);
    int nonZero = 0;
    for (int cell = 0; cell < 1024 * 768; ++cell)
        nonZero += (fieldMap.cells[3 * cell] != 0) + (fieldMap.cells[3 * cell + 1] != 0);
    EXPECT_EQ(nonZero, 0);
    // A column is 768 * 3 = 2304 bytes, so cell (x, y) starts at x * 2304 + y * 3, and the
    // intensity is its third byte.
    EXPECT_EQ(fieldMap.cells[700 * 2304 + 572 * 3 + 2], 227);
    EXPECT_EQ(fieldMap.cells[612 * 2304 + 384 * 3 + 2], 55);
}

// Every interior cell from the ring distance to the centre: 255 - 16 * sqrt(|d - 255|), low 8 bits.
TEST_F(Field, InteriorFollowsTheRingDistance)
{
    int wrong = 0;
    for (int x = 1; x <= 1022; ++x)
        for (int y = 1; y <= 766; ++y) {
            const int d = static_cast<int>(ringDistance(x - 512, y - 384, 255.0));
            const int v =
                static_cast<int>(std::trunc(255.0 - 16.0 * std::sqrt(static_cast<double>(std::abs(d - 255)))));
            // The cast is part of the rule: where the distance passes 510 the value goes below
            // zero and wraps, so -1 is stored as 255.
            wrong += fieldMap.intensity(x, y) != static_cast<uint8_t>(v);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Field, SampleIsTheIntensityOnTheScreenAndZeroOffIt)
{
    EXPECT_EQ(fieldSample(700, 572), 227);
    EXPECT_EQ(fieldSample(0, 0), 255);
    EXPECT_EQ(fieldSample(1023, 767), 255);
    // With columns stored one after another, an unchecked (0, 768) would fall on cell (1, 0), a
    // border cell holding 255. The expected 0 therefore shows that each coordinate is tested on
    // its own.
    const int offMap[][2] = {{-1, 0}, {0, -1}, {1024, 0}, {0, 768}, {-1, -1}, {1024, 768}, {5000, 5}, {5, -5000}};
    for (const auto& p : offMap)
        EXPECT_EQ(fieldSample(p[0], p[1]), 0) << "(" << p[0] << ", " << p[1] << ")";
}

// ---- The sweep ----

enum class Quarter { Left, Right, Top, Bottom };

// The comparisons with the diagonals include equality, so a diagonal pixel lies in two quarters:
// (508, 380) is in both Left and Top. The comparisons with the centre are strict, so (512, 384) is
// in none.
bool inQuarter(int x, int y, Quarter quarter)
{
    const int dx = x - centreX, dy = y - centreY;
    switch (quarter) {
        case Quarter::Left:
            return x < centreX && std::abs(dx) >= std::abs(dy);
        case Quarter::Right:
            return x > centreX && std::abs(dx) >= std::abs(dy);
        case Quarter::Top:
            return y < centreY && std::abs(dx) <= std::abs(dy);
        case Quarter::Bottom:
            return y > centreY && std::abs(dx) <= std::abs(dy);
    }
    return false;
}

// What one sweep paints, taken pixel by pixel from the rules; the sentinel where nothing is painted.
std::vector<uint32_t> referenceSweep(int32_t counter, ChannelMask mask, int reversed)
{
    std::vector<uint32_t> image(screenWidth * screenHeight, sentinel);
    // The remainder keeps the sign of the counter: 300 gives 12 and -300 gives -12. A negative
    // phase puts the first line off the screen, and the next one, here at 4, is the first that
    // shows.
    const int p = counter % 16;
    // Runs from 0 up to 255 / 128, just under 2, within each 256 frames. The absolute value makes
    // -300 as bright as 300: 44 / 128 = 0.34375.
    const double level = std::fabs((counter % 256) / 128.0);
    auto paint = [&](int x, int y, Quarter quarter) {
        if (!inQuarter(x, y, quarter))
            return;
        // Truncated first, then kept to eight bits, so a product over 255 wraps instead of
        // stopping at full brightness. At level 0.34375 an intensity of 255 gives 87.
        const uint8_t shade = static_cast<uint8_t>(static_cast<int>(std::trunc(level * fieldMap.intensity(x, y))));
        image[y * screenWidth + x] =
            mapColour(static_cast<uint8_t>(shade * mask.red), static_cast<uint8_t>(shade * mask.green),
                      static_cast<uint8_t>(shade * mask.blue));
    };
    // Reversing swaps the quarters but not the line positions. Lines at p, p + 16 and so on move
    // right as the counter rises: towards the centre in the left quarter, away from it in the
    // right one.
    const Quarter pass1 = reversed ? Quarter::Right : Quarter::Left;
    const Quarter pass2 = reversed ? Quarter::Left : Quarter::Right;
    const Quarter pass3 = reversed ? Quarter::Bottom : Quarter::Top;
    const Quarter pass4 = reversed ? Quarter::Top : Quarter::Bottom;
    // Lines off the screen (negative phases) are skipped whole.
    for (int x = p; x < 1024; x += 16)
        if (x >= 0)
            for (int y = 0; y <= 767; ++y)
                paint(x, y, pass1);
    // Mirror image of the first pass: phase 12 gives columns 1011, 995 and so on down. A negative
    // phase starts beyond column 1023, hence the upper bound check.
    for (int x = 1023 - p; x >= 0; x -= 16)
        if (x < 1024)
            for (int y = 0; y <= 767; ++y)
                paint(x, y, pass2);
    for (int x = 0; x <= 1023; ++x)
        for (int y = p; y < 768; y += 16)
            if (y >= 0)
                paint(x, y, pass3);
    for (int x = 0; x <= 1023; ++x)
        for (int y = 767 - p; y >= 0; y -= 16)
            if (y < 768)
                paint(x, y, pass4);
    return image;
}

// Pixels where the screen and the reference disagree; the first is named in the failure.
int mismatchesWith(const std::vector<uint32_t>& reference)
{
    int mismatches = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const uint32_t want = reference[y * screenWidth + x];
            if (pixelAt(x, y) == want)
                continue;
            // Only the first miss, in row order, is spelled out; the rest are just counted, so a
            // wrong sweep does not flood the log.
            if (mismatches++ == 0)
                ADD_FAILURE() << "first mismatch at (" << x << ", " << y << "): got 0x" << std::hex << pixelAt(x, y)
                              << ", want 0x" << want;
        }
    return mismatches;
}

// The fill must come before the sweep, since a pixel still holding the sentinel is how the tests
// recognise one that was not painted.
void sweepAt(int32_t counter)
{
    fillTestScreen(sentinel);
    frameCounter = counter;
    sweepField();
}

std::vector<int> paintedRowsInColumn(int x)
{
    std::vector<int> rows;
    for (int y = 0; y < screenHeight; ++y)
        if (pixelAt(x, y) != sentinel)
            rows.push_back(y);
    return rows;
}

std::vector<int> paintedColumnsInRow(int y, int fromX, int toX)
{
    std::vector<int> columns;
    for (int x = fromX; x <= toX; ++x)
        if (pixelAt(x, y) != sentinel)
            columns.push_back(x);
    return columns;
}

// Both ends may be included: steps(12, 508, 16) ends at 508 itself, while steps(12, 272, 16) stops
// at 268. The step must not be 0.
std::vector<int> steps(int from, int to, int step)
{
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.push_back(v);
    return values;
}

// The listed frames, then every phase of the sixteen: each phase puts the due lines on
// other residues, and so other cut-offs at the diagonals.
TEST_F(FieldSweep, MatchesTheLineByLineRules)
{
    struct Case {
        int32_t counter;
        ChannelMask mask;
    };
    // None of these counters is a multiple of 256, so no case draws a new mask or turns the sweep
    // around. The negative ones and those near the ends of the 32-bit range exercise the signed
    // remainders.
    std::vector<Case> cases = {
        {300, {1, 1, 1}},           {301, {1, 0, 0}},  {511, {0, 1, 1}},       {512 + 7, {1, 0, 1}}, {128, {1, 1, 1}},
        {192, {0, 0, 1}},           {1, {1, 1, 0}},    {INT32_MAX, {1, 1, 1}}, {-1, {1, 1, 1}},      {-300, {0, 1, 0}},
        {INT32_MIN + 5, {1, 1, 1}}, {-129, {1, 0, 1}},
    };
    for (int32_t counter = 1000; counter < 1016; ++counter)
        cases.push_back({counter, {1, 1, 0}});
    for (const int reversed : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "frameCounter " << c.counter << ", sweepReversed " << reversed);
            channelMask = c.mask;
            sweepReversed = reversed;
            // Seeding twice with the same value notes what the first draw would be and then
            // rewinds. If the sweep took a draw of its own, the check at the end of the loop would
            // see a later number.
            seedRandom(77);
            const int firstDraw = nextDraw();
            seedRandom(77);
            sweepAt(c.counter);
            EXPECT_EQ(mismatchesWith(referenceSweep(c.counter, c.mask, reversed)), 0);
            // Off the colour-change frames the mask, the direction and the random sequence are left alone.
            EXPECT_EQ(channelMask.red, c.mask.red);
            EXPECT_EQ(channelMask.green, c.mask.green);
            EXPECT_EQ(channelMask.blue, c.mask.blue);
            EXPECT_EQ(sweepReversed, reversed);
            EXPECT_EQ(nextDraw(), firstDraw);
        }
}

// The three draws that a colour change takes after seedRandom(seed), and the one after them.
struct ColourDraws {
    ChannelMask mask;
    int nextDraw;
};

// Parity decides each channel, in the order red, green, blue. The fourth draw is kept to show that
// the sweep takes no more than three.
ColourDraws colourDrawsAfter(unsigned seed)
{
    const std::vector<int> draws = drawsFrom(seed, 4);
    return {
        {static_cast<uint8_t>(draws[0] % 2), static_cast<uint8_t>(draws[1] % 2), static_cast<uint8_t>(draws[2] % 2)},
        draws[3]};
}

TEST_F(FieldSweep, EveryTwoHundredFiftySixFramesDrawsAMaskAndTurnsAround)
{
    std::set<int> patterns;  // odd/even patterns seen, to be sure a swapped draw order would show
    const int32_t counters[] = {256, 512, 0, -256, INT32_MIN, 256 * 1000};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Seeds 1 to 12 pair each of the six counters with both directions: seed 1 takes 512
        // forwards and seed 7 takes 512 reversed.
        const int32_t counter = counters[seed % 6];
        const int reversed = static_cast<int>(seed / 6) % 2;
        SCOPED_TRACE(testing::Message() << "frameCounter " << counter << ", sweepReversed " << reversed << ", seed "
                                        << seed);
        const ColourDraws expected = colourDrawsAfter(seed);
        patterns.insert(expected.mask.red * 4 + expected.mask.green * 2 + expected.mask.blue);

        channelMask = ChannelMask{};
        sweepReversed = reversed;
        seedRandom(seed);
        sweepAt(counter);
        EXPECT_EQ(channelMask.red, expected.mask.red);
        EXPECT_EQ(channelMask.green, expected.mask.green);
        EXPECT_EQ(channelMask.blue, expected.mask.blue);
        // The turn takes effect in the same call, which is why the reference below is also given
        // the new direction.
        EXPECT_EQ(sweepReversed, 1 - reversed);
        EXPECT_EQ(nextDraw(), expected.nextDraw) << "exactly three draws";
        // k is 0, so every painted pixel is black, along the lines of the new direction.
        EXPECT_EQ(mismatchesWith(referenceSweep(counter, expected.mask, 1 - reversed)), 0);
        EXPECT_EQ(countPixels(sentinel) + countPixels(0), screenWidth * screenHeight);
    }
    // Checks the seeds rather than the sweep. If two channels had the same parity for each seed,
    // drawing them in the wrong order would pass unseen, so each pair must differ at least once.
    const auto seen = [&](auto differ) {
        for (const int pattern : patterns)
            if (differ((pattern >> 2) & 1, (pattern >> 1) & 1, pattern & 1))
                return true;
        return false;
    };
    ASSERT_TRUE(seen([](int r, int g, int) { return r != g; }));
    ASSERT_TRUE(seen([](int, int g, int b) { return g != b; }));
    ASSERT_TRUE(seen([](int r, int, int b) { return r != b; }));
}

TEST_F(FieldSweep, FrameThreeHundredPaintsTheListedLines)
{
    // 300 % 16 is 12, so the left and top lines start at 12, and the right and bottom ones at 1023
    // - 12 = 1011 and 767 - 12 = 755, going down.
    channelMask = {1, 1, 1};
    sweepAt(300);
    // Row 384 belongs only to the side quarters, column 512 only to the top and bottom ones.
    EXPECT_EQ(paintedColumnsInRow(384, 0, 511), steps(12, 508, 16));
    std::vector<int> right = steps(515, 1011, 16);
    EXPECT_EQ(paintedColumnsInRow(384, 513, 1023), right);
    std::vector<int> column512 = steps(12, 380, 16);
    for (const int y : steps(387, 755, 16))
        column512.push_back(y);
    EXPECT_EQ(paintedRowsInColumn(512), column512);
    EXPECT_EQ(pixelAt(512, 384), sentinel);

    // Column 508 is in the left quarter only from row 380 to 388; above and below, only the row lines cross it.
    std::vector<int> column508 = steps(12, 364, 16);
    for (const int y : steps(380, 388, 1))
        column508.push_back(y);
    for (const int y : steps(403, 755, 16))
        column508.push_back(y);
    EXPECT_EQ(paintedRowsInColumn(508), column508);

    // A column that is not a line of this frame gets only the crossing rows.
    std::vector<int> column400 = steps(12, 272, 16);
    // Column 400 is 112 from the centre, so row lines reach it only up to 272 and from 496 on; the
    // nearest due rows are 268 and 499.
    for (const int y : steps(499, 755, 16))
        column400.push_back(y);
    EXPECT_EQ(paintedRowsInColumn(400), column400);
}

TEST_F(FieldSweep, ShadeAtLevelOneTwentyEightIsTheIntensity)
{
    channelMask = {1, 1, 1};
    sweepAt(128);
    int painted = 0, wrong = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            if (pixelAt(x, y) == sentinel)
                continue;
            ++painted;
            const uint8_t i = fieldMap.intensity(x, y);
            wrong += pixelAt(x, y) != mapColour(i, i, i);
        }
    // A frame paints about one pixel in sixteen, some 49000 here. The floor keeps the test from
    // passing on a screen that was hardly painted.
    EXPECT_GT(painted, 40000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(FieldSweep, ShadeWrapsPastFullBrightness)
{
    // At level 192 the shade is 1.5 times the intensity, kept to its low 8 bits.
    struct Case {
        uint8_t intensity;
        uint32_t pixel;
    };
    const Case cases[] = {
        {255, 0x007e7e7e},  // 382 - 256 = 126
        {227, 0x00545454},  // 340 - 256 = 84
        {191, 0x001e1e1e},  // 286 - 256 = 30
        {55, 0x00525252},   // 82, below the wrap
    };
    channelMask = {1, 1, 1};
    sweepAt(192);
    for (const Case& c : cases) {
        int checked = 0, wrong = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (pixelAt(x, y) != sentinel && fieldMap.intensity(x, y) == c.intensity) {
                    // Counted so that an intensity which no painted pixel has fails the test
                    // instead of passing unchecked.
                    ++checked;
                    wrong += pixelAt(x, y) != c.pixel;
                }
        EXPECT_GT(checked, 0) << "intensity " << int(c.intensity);
        EXPECT_EQ(wrong, 0) << "intensity " << int(c.intensity);
    }
}

TEST_F(FieldSweep, ClearMaskPaintsBlack)
{
    // The fixture leaves the mask clear. Due pixels must still be written, as black, and not
    // skipped, so they are counted apart from the sentinel.
    sweepAt(300);
    EXPECT_GT(countPixels(0), 40000);
    EXPECT_EQ(countPixels(sentinel) + countPixels(0), screenWidth * screenHeight);
}

TEST_F(FieldSweep, SixteenFramesPaintEverythingButTheCentre)
{
    struct Case {
        int32_t firstCounter;
        int reversed;
    };
    // None of these runs of sixteen frames contains a multiple of 256, so the mask and direction
    // set here hold throughout.
    const Case cases[] = {{1, 0}, {1, 1}, {1000, 0}, {-40, 1}, {INT32_MIN + 1, 0}};
    channelMask = {1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from frameCounter " << c.firstCounter << ", sweepReversed " << c.reversed);
        sweepReversed = c.reversed;
        // Filled once per case and not per frame, so the paint adds up. Sixteen counters in a row
        // take each phase once, and that brings a line over each pixel that lies in a quarter.
        fillTestScreen(sentinel);
        for (int n = 0; n < 16; ++n) {
            frameCounter = c.firstCounter + n;
            sweepField();
            EXPECT_EQ(pixelAt(512, 384), sentinel);
        }
        EXPECT_EQ(countPixels(sentinel), 1);
    }
}

}  // namespace
