/*
 * Draws heads and followers on a test screen and reads the pixels back. A test fills the screen
 * with the sentinel colour, sets a Player's fields and calls drawHead or drawFollower, where true
 * paints and false erases; a pixel that no longer holds the sentinel was touched by that call.
 * Where the number or use of random draws matters, the stream is seeded right before drawing. The
 * screen, the stream and channelMask are shared state, so the fixture sets up the screen and mask
 * and puts the mask back.
 */
#include "core/random.h"
#include "gfx/erase.h"
#include "platform/video.h"
#include "players/player.h"
#include "support/random_stream.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

struct Rect {
    int x0, y0, x1, y1;  // half-open
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The screen starts each test in a sentinel colour, with a coloured erase so
// that erased pixels stand out from black.
class PlayerDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        savedMask = channelMask;
        channelMask = ChannelMask{1, 0, 1};
        sentinel = mapColour(7, 7, 7);
        fillTestScreen(sentinel);
    }
    void TearDown() override { channelMask = savedMask; }

    // Pixels inside the rectangle that are not `colour`, plus pixels outside it that changed.
    int strayPixels(const Rect& rect, uint32_t colour) const
    {
        // Each mismatch adds 1, so a result of 0 proves two things at once: the rectangle is
        // completely filled and nothing outside it was touched.
        int stray = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                stray += pixelAt(x, y) != (rect.contains(x, y) ? colour : sentinel);
        return stray;
    }
    // Changed pixels that lie outside the rectangle.
    int changedOutside(const Rect& rect) const
    {
        int changed = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                changed += !rect.contains(x, y) && pixelAt(x, y) != sentinel;
        return changed;
    }

    // A blue head at pixel (100, 384), 10 pixels across each way at radius 80.
    static Player blueHead(int32_t radius)
    {
        Player head;
        head.x = 800;
        head.y = 3072;
        head.radius = radius;
        head.colour = mapColour(0, 0, 150);
        return head;
    }
    static Player withFollowerAt(int32_t x, int32_t y)
    {
        Player player;
        Mote follower;
        follower.x = x;
        follower.y = y;
        player.addFollower(follower);
        return player;
    }

    uint32_t sentinel = 0;

private:
    ChannelMask savedMask;
};

// Erasing fills the square that the piece covers, clipped at the screen's edges: the
// head's of its radius, a follower's of 8 by 8 pixels.
TEST_F(PlayerDrawing, EraseFillsTheSquareThePieceCovers)
{
    struct Case {
        bool follower;
        int32_t x;
        int32_t y;
        Rect square;
    };
    // The centre is the position divided by 8, without the fraction. A head at 800 with radius 80
    // has its centre at pixel 100 and covers 90 up to but not including 110; a follower at 80 or
    // 87 has its centre at 10 and covers 6 up to 14. At 8184 the centre is 1023, so the square is
    // cut off at 1024.
    const Case cases[] = {
        {false, 800, 3072, {90, 374, 110, 394}},
        {false, 0, 0, {0, 0, 10, 10}},                // clipped at the top left corner
        {false, 8184, 6136, {1013, 757, 1024, 768}},  // clipped at the bottom right corner
        {true, 80, 80, {6, 6, 14, 14}},
        {true, 87, 87, {6, 6, 14, 14}},  // same pixel, a fraction further on
        {true, 0, 0, {0, 0, 4, 4}},
        {true, 8184, 6136, {1019, 763, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.follower ? "follower" : "head") << " at (" << c.x << ", " << c.y << ")");
        // The screen keeps what the previous case erased, which would count as stray pixels here.
        fillTestScreen(sentinel);
        if (c.follower) {
            Player player = withFollowerAt(c.x, c.y);
            player.drawFollower(0, false);
        } else {
            Player head;
            head.x = c.x;
            head.y = c.y;
            head.radius = 80;
            head.drawHead(false);
        }
        EXPECT_EQ(strayPixels(c.square, eraseColour()), 0);
    }
}

TEST_F(PlayerDrawing, HeadDrawsWithinItsEraseSquare)
{
    Player head = blueHead(80);
    head.drawHead(true);
    EXPECT_EQ(changedOutside({90, 374, 110, 394}), 0);
    EXPECT_EQ(pixelAt(90, 384), head.colour);  // left end of the rim
}

TEST_F(PlayerDrawing, HeadFillGreyDarkensWithDamageAndTakesNoDraw)
{
    struct Case {
        double damage;
        int grey;
    };
    // The grey is 200 less 10 for each point of damage, kept to one byte: 18 gives 20 and 20 gives
    // 0, while 22 gives -20, which wraps to 236.
    for (const Case c : {Case{0.0, 200}, Case{18.0, 20}, Case{20.0, 0}, Case{22.0, 236}}) {
        SCOPED_TRACE(c.damage);
        Player head = blueHead(80);
        head.damage = c.damage;
        seedRandom(3);
        head.drawHead(true);
        EXPECT_EQ(drawsTakenSince(3), 0);
        EXPECT_EQ(pixelAt(100, 384), mapColour(c.grey, c.grey, c.grey));
        EXPECT_EQ(pixelAt(90, 384), head.colour);
    }
}

TEST_F(PlayerDrawing, ChargedHeadWithEvenRadiusIsBlackAndTakesThreeDraws)
{
    // A channel is 3 * radius * draw modulo 2, which is 0 for an even radius whatever is drawn.
    // The three draws are still taken, so the stream moves on just as it does for an odd radius.
    for (const int32_t radius : {80, 82}) {
        SCOPED_TRACE(radius);
        fillTestScreen(sentinel);
        Player head = blueHead(radius);
        head.charged = true;
        seedRandom(5);
        head.drawHead(true);
        EXPECT_EQ(drawsTakenSince(5), 3);
        EXPECT_EQ(pixelAt(90, 384), 0u);
        EXPECT_EQ(pixelAt(100, 384), mapColour(0, 0, 0));
    }
}

TEST_F(PlayerDrawing, ChargedHeadWithOddRadiusTakesChannelsBlueGreenRed)
{
    // The parity of each of the three draws, in draw order.
    const std::vector<std::array<int, 3>> patterns = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    // With 81 the factor 3 * 81 = 243 is odd, so each channel equals the parity of its draw. The
    // pattern 1, 0, 0 must give blue 1 with green and red 0, which would fail if red were drawn
    // first.
    const int32_t radius = 81;
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(testing::Message() << pattern[0] << pattern[1] << pattern[2]);
        const unsigned seed = seedWhere(3, [&](const std::vector<int>& d) {
            return d[0] % 2 == pattern[0] && d[1] % 2 == pattern[1] && d[2] % 2 == pattern[2];
        });
        ASSERT_NE(seed, 0u);
        const std::vector<int> d = drawsFrom(seed, 3);
        const int blue = 3 * radius * d[0] % 2;
        const int green = 3 * radius * d[1] % 2;
        const int red = 3 * radius * d[2] % 2;
        Player head = blueHead(radius);
        head.charged = true;
        seedRandom(seed);
        head.drawHead(true);
        EXPECT_EQ(drawsTakenSince(seed), 3);
        EXPECT_EQ(pixelAt(100, 384), mapColour(red, green, blue));
        EXPECT_EQ(pixelAt(90, 384), 0u);
    }
}

TEST_F(PlayerDrawing, SmallHeadShowsOnlyItsRim)
{
    for (const int32_t radius : {8, 32, 39}) {
        SCOPED_TRACE(radius);
        fillTestScreen(sentinel);
        Player head = blueHead(radius);
        head.drawHead(true);
        const int rim = countPixels(head.colour);
        EXPECT_GT(rim, 0);
        // Rim and untouched pixels together must make up the whole screen; a single pixel of grey
        // fill would be in neither count and leave the sum short.
        EXPECT_EQ(rim + countPixels(sentinel), screenWidth * screenHeight);
    }
}

TEST_F(PlayerDrawing, UnchargedFollowerDoublesPlayerColourWithoutDraws)
{
    struct Case {
        uint32_t colour;
        uint32_t painted;
    };
    const Case cases[] = {
        {mapColour(100, 0, 0), mapColour(200, 0, 0)},
        {mapColour(0, 100, 0), mapColour(0, 200, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        fillTestScreen(sentinel);
        Player player = withFollowerAt(80, 80);
        player.colour = c.colour;
        // Damage darkens a head's fill but must not change a follower's colour, so some is set
        // here.
        player.damage = 6.0;
        seedRandom(9);
        player.drawFollower(0, true);
        EXPECT_EQ(drawsTakenSince(9), 0);
        EXPECT_EQ(pixelAt(10, 10), c.painted);
        EXPECT_EQ(countPixels(c.painted), 27);
        // The painted pixels stay within 6 by 6, inside the 8 by 8 square from 6 to 14 that
        // erasing fills, so erasing leaves no remains.
        EXPECT_EQ(changedOutside({7, 7, 13, 13}), 0);
    }
}

TEST_F(PlayerDrawing, ChargedFollowerTakesFillThenRimAndShowsRim)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<int> d = drawsFrom(seed, 6);
        // Draws come in the order blue, green, red, first for the fill and then for the rim, hence
        // the descending indices. The fill never shows in the result, but its three draws decide
        // which ones the rim gets.
        const uint32_t fill = mapColour(d[2] % 256, d[1] % 256, d[0] % 256);
        const uint32_t rim = mapColour(d[5] % 256, d[4] % 256, d[3] % 256);
        ASSERT_NE(fill, rim);
        fillTestScreen(sentinel);
        Player player = withFollowerAt(80, 80);
        player.colour = mapColour(100, 0, 0);
        player.charged = true;
        seedRandom(seed);
        player.drawFollower(0, true);
        EXPECT_EQ(drawsTakenSince(seed), 6);
        EXPECT_EQ(pixelAt(10, 10), rim);
        EXPECT_EQ(countPixels(rim), 27);
    }
}

}  // namespace
