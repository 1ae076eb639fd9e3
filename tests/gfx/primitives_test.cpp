// Pixel writer, eraser, colour mapper, ring distance and disc painter on a dummy 1024x768 surface.
#include "gfx/disc.h"
#include "gfx/erase.h"
#include "platform/video.h"
#include "support/test_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// Three different channels: no erase, sweep or disc colour used here equals it.
constexpr uint32_t sentinel = 0x00123456;
// Differs from the fill colour and the sentinel, so a pixel's value alone tells whether it was
// painted as rim, as core or not at all.
constexpr uint32_t rimColour = 0x00a1b2c3;
constexpr uint32_t fillColour = 0x00c3b2a1;

using Offset = std::pair<int, int>;

// Each test starts from an untouched screen, so whatever differs from the sentinel afterwards was
// painted by the calls under test.
class Primitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        // A clear mask makes the eraser paint black, which the rectangle test relies on; tests
        // that need another colour set the mask themselves.
        channelMask = ChannelMask{};
        fillTestScreen(sentinel);
    }
    void TearDown() override { channelMask = ChannelMask{}; }

    // Every pixel that no longer holds the sentinel, keyed by its offset from (cx, cy).
    static std::map<Offset, uint32_t> changedAround(int cx, int cy)
    {
        // Keyed by offset so that discs drawn at different centres can be compared directly.
        // Comparing whole maps catches stray pixels as well as missing ones.
        std::map<Offset, uint32_t> changed;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (pixelAt(x, y) != sentinel)
                    changed[{x - cx, y - cy}] = pixelAt(x, y);
        return changed;
    }
};

TEST_F(Primitives, PutPixelWritesTheFirstAndLastPixel)
{
    putPixel(screen, 0, 0, rimColour);
    putPixel(screen, 1023, 767, fillColour);
    const std::map<Offset, uint32_t> expected{{{0, 0}, rimColour}, {{1023, 767}, fillColour}};
    EXPECT_EQ(changedAround(0, 0), expected);
}

TEST_F(Primitives, PutPixelOffTheScreenWritesNothing)
{
    // Each side is crossed alone and at corners. The extreme integers need the bounds check to
    // come before any address arithmetic, which would overflow on them.
    const Offset offScreen[] = {{1024, 0}, {0, 768},    {-1, 5},      {5, -1},
                                {-1, -1},  {1024, 768}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& [x, y] : offScreen) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        putPixel(screen, x, y, rimColour);
        EXPECT_EQ(countPixels(sentinel), screenWidth * screenHeight);
    }
}

TEST_F(Primitives, PutPixelUsesTheSurfacePitchButTheFixedScreenBounds)
{
    // Wider and taller than the screen, with a pitch of its own.
    SDL_Surface* big = SDL_CreateRGBSurface(SDL_SWSURFACE, 1100, 800, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->pitch, 4400);
    SDL_FillRect(big, nullptr, sentinel);

    // Lands at byte 3 * 4400 + 4 * 7. The next two points lie inside this surface but outside 1024
    // by 768, so they must be dropped.
    putPixel(big, 7, 3, rimColour);
    putPixel(big, 1050, 10, rimColour);
    putPixel(big, 10, 790, rimColour);

    // Rows are stepped in bytes by the pitch, and the whole surface is scanned, so a pixel written
    // with another row length would be found at the wrong place.
    const auto* bytes = static_cast<const uint8_t*>(big->pixels);
    int written = 0;
    for (int y = 0; y < big->h; ++y)
        for (int x = 0; x < big->w; ++x)
            written += *reinterpret_cast<const uint32_t*>(bytes + y * big->pitch + 4 * x) == rimColour;
    EXPECT_EQ(written, 1);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(bytes + 3 * 4400 + 4 * 7), rimColour);
    SDL_FreeSurface(big);
}

// The channels are packed as 0x00RRGGBB with the top byte 0: 255, 150, 150 gives ff, 96, 96.
TEST(MapColour, MatchesTheScreenFormat)
{
    openTestScreen();
    struct Case {
        uint8_t r, g, b;
        uint32_t pixel;
    };
    const Case cases[] = {
        {100, 0, 0, 0x00640000},     {0, 100, 0, 0x00006400}, {0, 0, 100, 0x00000064},
        {255, 150, 150, 0x00ff9696}, {0, 0, 0, 0x00000000},   {255, 255, 255, 0x00ffffff},
    };
    // The int casts are for the message; a uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(mapColour(c.r, c.g, c.b), c.pixel) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(MapColour, KeepsOnlyTheLowEightBitsOfWiderChannels)
{
    openTestScreen();
    // Modulo 256 these become 255, 150 and 100, that is ff, 96 and 64 in the expected pixel.
    const int red = -1, green = -106, blue = 356;
    EXPECT_EQ(mapColour(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)),
              0x00ff9664u);
}

// The first four numbers are the arguments as passed, the last four the result after clipping.
// Cases that should paint nothing have all four bounds 0, which no pixel can satisfy.
struct EraseCase {
    int x0, y0, x1, y1;
    // The pixels expected to change: left <= x < right, top <= y < bottom.
    int left, top, right, bottom;
};

TEST_F(Primitives, FillErasePaintsTheOnScreenPartOfAHalfOpenRectangle)
{
    const EraseCase cases[] = {
        {0, 0, 1023, 767, 0, 0, 1023, 767},            // column 1023 and row 767 stay
        {0, 0, 1024, 768, 0, 0, 1024, 768},            // the whole screen
        {100, 200, 103, 201, 100, 200, 103, 201},      // a 3x1 strip
        {5, 5, 5, 9, 0, 0, 0, 0},                      // no width
        {5, 9, 9, 9, 0, 0, 0, 0},                      // no height
        {9, 9, 5, 5, 0, 0, 0, 0},                      // reversed corners
        {-10, -20, 20, 30, 0, 0, 20, 30},              // over the top-left corner
        {1000, 700, 1100, 800, 1000, 700, 1024, 768},  // over the bottom-right corner
        {-30, 400, -1, 420, 0, 0, 0, 0},               // wholly left of the screen
        {500, 768, 510, 800, 0, 0, 0, 0},              // wholly below the screen
    };
    for (const EraseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "fillErase(" << c.x0 << ", " << c.y0 << ", " << c.x1 << ", " << c.y1 << ")");
        fillTestScreen(sentinel);
        fillErase(c.x0, c.y0, c.x1, c.y1);
        int wrong = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // Pixels outside are checked too, so an erase that spills over fails just as one
                // that falls short does.
                wrong += pixelAt(x, y) != (inside ? 0u : sentinel);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// One hundred is 0x64, and a mask entry of 0 or 1 switches it off or on for its channel: {1, 0, 1}
// gives 0x00640064.
TEST_F(Primitives, EraseColourIsOneHundredOnEachMaskedChannel)
{
    struct Case {
        ChannelMask mask;
        uint32_t pixel;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0x00000000}, {{1, 0, 0}, 0x00640000}, {{0, 1, 0}, 0x00006400}, {{0, 0, 1}, 0x00000064},
        {{1, 1, 0}, 0x00646400}, {{1, 0, 1}, 0x00640064}, {{0, 1, 1}, 0x00006464}, {{1, 1, 1}, 0x00646464},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << int(c.mask.red) << int(c.mask.green) << int(c.mask.blue));
        channelMask = c.mask;
        EXPECT_EQ(eraseColour(), c.pixel);
        // Two pixels wide and one high. Column 42 is the excluded right edge and must keep the
        // sentinel.
        fillErase(40, 50, 42, 51);
        EXPECT_EQ(pixelAt(40, 50), c.pixel);
        EXPECT_EQ(pixelAt(41, 50), c.pixel);
        EXPECT_EQ(pixelAt(42, 50), sentinel);
    }
}

// The erase colour has to be worked out from the mask at each call. A value kept from the first
// erase would still paint red in the second.
TEST_F(Primitives, AMaskChangeShowsInTheVeryNextErase)
{
    channelMask = {1, 0, 0};
    fillErase(10, 10, 20, 20);
    EXPECT_EQ(pixelAt(15, 15), 0x00640000u);
    channelMask = {0, 1, 0};
    fillErase(10, 10, 20, 20);
    EXPECT_EQ(pixelAt(15, 15), 0x00006400u);
    channelMask = {0, 0, 0};
    fillErase(10, 10, 20, 20);
    EXPECT_EQ(pixelAt(15, 15), 0x00000000u);
}

// The distance is |dx| + |dy|, each truncated, less the truncated size of dx * dy / r / 1.17.
// Signs do not matter. For (255, 255) at radius 255 that is 510 - 217 = 293.
TEST(RingDistance, WorkedValues)
{
    struct Case {
        double dx, dy, r, distance;
    };
    const Case cases[] = {
        {3, 4, 5, 5},                                                // 7 - trunc(2.05)
        {-100, 50, 255, 134},                                        // 150 - |trunc(-16.76)|
        {100, -50, 255, 134}, {-100, -50, 255, 134}, {7, 0, 10, 7},  // along an axis the product term is 0
        {-7.9, 0, 10, 7},     {0, -12.7, 3, 12},     {300.5, 0, 255, 300}, {0, 0, 3, 0},
        {0, 0, 255, 0},       {2.6, 2.6, 1000, 4},  // each coordinate truncated on its own: 2 + 2, not trunc(5.2)
        {255, 255, 255, 293},                       // 510 - trunc(217.9)
    };
    for (const Case& c : cases)
        EXPECT_EQ(ringDistance(c.dx, c.dy, c.r), c.distance) << c.dx << ", " << c.dy << ", " << c.r;
}

// Dividing by r and then by 1.17 rounds differently from one division by 1.17 * r
// for some inputs, in both directions; the metric must take the two divisions.
TEST(RingDistance, DividesByRadiusThenByTheConstant)
{
    const double r = 10.0;
    bool foundLower = false, foundHigher = false;
    // Searches for inputs instead of listing them, and ends once both kinds are found: one where
    // two divisions truncate lower than one division, and one where they truncate higher.
    for (int tenths = 1; tenths <= 2000 && !(foundLower && foundHigher); ++tenths) {
        for (int dy = 1; dy <= 100; ++dy) {
            const double dx = tenths / 10.0;
            const double product = dx * dy;
            const double twoDivisions = std::trunc(product / r / 1.17);
            const double oneDivision = std::trunc(product / (1.17 * r));
            if (twoDivisions == oneDivision)
                continue;
            // Picks the flag for the direction of this difference, so only the first input of each
            // kind is tested.
            bool& found = twoDivisions < oneDivision ? foundLower : foundHigher;
            if (found)
                continue;
            found = true;
            // Only the plain terms truncate dx; the product above uses it with its fraction. The
            // rows are whole numbers already.
            const double expected = std::trunc(dx) + dy - twoDivisions;
            EXPECT_EQ(ringDistance(dx, dy, r), expected) << "dx " << dx << " dy " << dy;
            EXPECT_EQ(ringDistance(-dx, dy, r), expected) << "dx " << -dx << " dy " << dy;
        }
    }
    // Without this the test could pass having compared nothing.
    ASSERT_TRUE(foundLower && foundHigher) << "no input found on which the division order matters";
}

// Offsets run from -3 up to but not including 3, so the tips at -3 have no partners at +3. The
// corner (2, 2) is in, as 4 - trunc(4 / 3 / 1.17) = 3. No distance is 5 or more below the radius,
// so there is no core.
TEST_F(Primitives, DiscOfRadiusThreeIsAllRim)
{
    drawDisc(100, 200, 3, rimColour, fillColour);
    std::map<Offset, uint32_t> expected;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            expected[{i, j}] = rimColour;
    expected[{-3, 0}] = rimColour;
    expected[{0, -3}] = rimColour;
    EXPECT_EQ(changedAround(100, 200), expected);
}

TEST_F(Primitives, DiscOfRadiusTenHasADiamondCore)
{
    drawDisc(300, 400, 10, rimColour, fillColour);
    const auto painted = changedAround(300, 400);
    EXPECT_EQ(painted.size(), 315u);
    int fill = 0, rim = 0;
    for (const auto& [offset, colour] : painted) {
        const auto [i, j] = offset;
        EXPECT_TRUE(i >= -10 && i <= 9 && j >= -10 && j <= 9) << i << ", " << j;
        // Core means 5 or more inside the radius, so a distance of at most 5 here. That close in,
        // the product term truncates to 0 and the distance is just |i| + |j|, a diamond of 61
        // pixels.
        const bool inCore = std::abs(i) + std::abs(j) <= 5;
        EXPECT_EQ(colour, inCore ? fillColour : rimColour) << i << ", " << j;
        (colour == fillColour ? fill : rim) += 1;
    }
    EXPECT_EQ(fill, 61);
    EXPECT_EQ(rim, 254);
}

TEST_F(Primitives, DiscAtTheEdgePaintsOnlyItsOnScreenPart)
{
    // Drawn well inside the screen to serve as the pattern; each clipped disc must be this one
    // with the off-screen pixels left out, not shifted or reshaped.
    drawDisc(300, 400, 10, rimColour, fillColour);
    const auto whole = changedAround(300, 400);

    // The last centre is itself off the screen, yet offsets -10 to -7 fall on columns 1020 to 1023
    // and must be painted.
    const Offset centres[] = {{0, 0}, {1023, 767}, {0, 384}, {512, 767}, {1030, 300}};
    for (const auto& [cx, cy] : centres) {
        SCOPED_TRACE(testing::Message() << "centre (" << cx << ", " << cy << ")");
        fillTestScreen(sentinel);
        drawDisc(cx, cy, 10, rimColour, fillColour);
        std::map<Offset, uint32_t> expected;
        for (const auto& [offset, colour] : whole) {
            const int x = cx + offset.first, y = cy + offset.second;
            if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight)
                expected[offset] = colour;
        }
        EXPECT_EQ(changedAround(cx, cy), expected);
    }
    // Centred on the corner, only the quarter with non-negative offsets lies on the screen.
    fillTestScreen(sentinel);
    drawDisc(0, 0, 10, rimColour, fillColour);
    for (const auto& [offset, colour] : changedAround(0, 0)) {
        EXPECT_GE(offset.first, 0);
        EXPECT_GE(offset.second, 0);
        // The lookup throws for an offset the whole disc lacks, so an extra pixel fails the test
        // too.
        EXPECT_EQ(whole.at(offset), colour);
    }
}

// The disc painter keeps the shapes of whole radii; every radius, kept or not,
// paints what the loops over the offsets paint, pixel for pixel.
TEST_F(Primitives, DiscMatchesThePlainRuleAtEveryRadius)
{
    // With a fractional radius the offsets are fractional as well. Radius 0.5 has the single
    // offset -0.5 on each axis, which truncates to 0 and paints just the centre pixel.
    std::vector<double> radii = {0.5, 2.5, 7.25, 12.75};
    for (int r = 1; r <= 70; ++r)
        radii.push_back(r);
    // The first centre keeps even radius 70 on the screen; the second is cut at the left and
    // bottom, the third at the right and top.
    const Offset centres[] = {{500, 300}, {3, 760}, {1020, 2}};
    for (const double r : radii)
        for (const auto& [cx, cy] : centres) {
            SCOPED_TRACE(testing::Message() << "r " << r << ", centre (" << cx << ", " << cy << ")");
            std::map<Offset, uint32_t> expected;
            for (double i = -r; i < r; i += 1.0)
                for (double j = -r; j < r; j += 1.0) {
                    const double d = std::trunc(ringDistance(i, j, r));
                    const int px = cx + static_cast<int>(std::trunc(i));
                    const int py = cy + static_cast<int>(std::trunc(j));
                    if (d > r || px < 0 || px >= screenWidth || py < 0 || py >= screenHeight)
                        continue;
                    // At radius 2.5 the offsets -0.5 and 0.5 both truncate to pixel 0. The map
                    // keeps one entry for such a pixel, so its size counts distinct pixels, as the
                    // sentinel count below needs.
                    expected[{px, py}] = std::fabs(std::trunc(d - r)) < 5.0 ? rimColour : fillColour;
                }
            fillTestScreen(sentinel);
            drawDisc(cx, cy, r, rimColour, fillColour);
            int wrong = 0;
            for (const auto& [pixel, colour] : expected)
                wrong += pixelAt(pixel.first, pixel.second) != colour;
            EXPECT_EQ(wrong, 0);
            // Together with the colour check this is exact: the expected pixels are right, and no
            // others were touched.
            EXPECT_EQ(countPixels(sentinel), screenWidth * screenHeight - static_cast<int>(expected.size()));
        }
}

TEST_F(Primitives, DiscWithNoRadiusPaintsNothing)
{
    // Offsets run from -r while below r, and for zero or a negative radius that range is empty.
    for (const double r : {0.0, -1.0, -6.0}) {
        drawDisc(200, 200, r, rimColour, fillColour);
        EXPECT_EQ(countPixels(sentinel), screenWidth * screenHeight) << "r " << r;
    }
}

// Sprites are removed by erasing the square from (cx - r, cy - r) to (cx + r, cy + r).
TEST_F(Primitives, EraseSquareRemovesTheWholeDisc)
{
    // Erasing in 0x00640000 gives a colour unlike the rim, the fill and the sentinel, so the three
    // counts cannot mix.
    channelMask = {1, 0, 0};
    for (const int r : {3, 10, 17, 40}) {
        SCOPED_TRACE(testing::Message() << "r " << r);
        fillTestScreen(sentinel);
        const int cx = 500, cy = 300;
        drawDisc(cx, cy, r, rimColour, fillColour);
        // The disc reaches the square's top and left edges.
        EXPECT_EQ(pixelAt(cx - r, cy), rimColour);
        EXPECT_EQ(pixelAt(cx, cy - r), rimColour);
        // The rectangle leaves out its right and bottom edges, just as the disc stops one short of
        // +r, so the square covers the disc exactly.
        fillErase(cx - r, cy - r, cx + r, cy + r);
        EXPECT_EQ(countPixels(rimColour) + countPixels(fillColour), 0);
        // The square is 2r on a side, 36 pixels for radius 3. An exact count shows that the erase
        // painted all of it and nothing beyond.
        EXPECT_EQ(countPixels(sentinel), screenWidth * screenHeight - 4 * r * r);
    }
}

}  // namespace
