// The status overlay's pieces: the session's score, the panel's bars, numbers
// and marks, and the covered pixels put back exactly; the fonts, and text wrapped to a width.
#include "hud/status_overlay.h"

#include "hud/label.h"
#include "hud/pixel_font.h"
#include "hud/session_score.h"
#include "hud/shown_edits.h"
#include "match/match.h"
#include "replay/trace.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A win counts on the step into Winner, so a state held over several notes adds nothing more. In
// the table the second player's first Winner is noted twice and counts once, the first player wins
// once, and the last Winner gives the second player a second win: 1 and 2.
TEST(SessionScore, CountsEachMatchOnceWhenItsStateBecomesWinner)
{
    struct Step {
        MatchState state;
        int winner;
    };
    const std::vector<Step> steps = {
        {MatchState::Playing, 0}, {MatchState::Winner, 1},    {MatchState::Winner, 1}, {MatchState::MatchOver, 1},
        {MatchState::Playing, 0}, {MatchState::Playing, 0},   {MatchState::Winner, 0}, {MatchState::MatchOver, 0},
        {MatchState::Playing, 0}, {MatchState::MatchOver, 0},  // ended by a close request: nobody won
        {MatchState::Playing, 0}, {MatchState::Winner, 1},    {MatchState::Exit, 1},
    };
    SessionScore score;
    GameState game;
    for (const Step& step : steps) {
        game.state = step.state;
        game.winnerIndex = step.winner;
        score.note(game);
    }
    EXPECT_EQ(score.wins(0), 1u);
    EXPECT_EQ(score.wins(1), 2u);
}

TEST(PixelFont, EveryDigitHasAShapeOfItsOwn)
{
    // Starting b at a + 1 compares each pair once, 45 pairs in all, and never a digit with itself.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            bool differ = false;
            for (int row = 0; row < digitRows; ++row)
                for (int column = 0; column < digitColumns; ++column)
                    differ = differ || digitPixel(a, column, row) != digitPixel(b, column, row);
            EXPECT_TRUE(differ) << a << " and " << b;
        }
}

TEST(PixelFont, NumbersDrawEveryDigitLeftToRightAtTheirScale)
{
    openTestScreen();
    const uint32_t ink = mapColour(255, 255, 255);
    // Zero must still draw one digit, and 4294967295, the largest 32-bit value, draws ten.
    for (const uint32_t value : {0u, 7u, 40u, 4294967295u}) {
        fillTestScreen(0);
        const int digits = drawNumber(10, 20, value, 2, ink);
        const std::string text = std::to_string(value);
        ASSERT_EQ(digits, static_cast<int>(text.size()));
        for (int i = 0; i < digits; ++i)
            for (int row = 0; row < digitRows; ++row)
                for (int column = 0; column < digitColumns; ++column) {
                    // Each font pixel becomes a 2 by 2 square, and the + 1 samples its lower right
                    // pixel. Comparing lit with the font both ways also catches ink where the
                    // digit should be blank.
                    const bool lit = pixelAt(10 + i * digitAdvance(2) + column * 2 + 1, 20 + row * 2 + 1) == ink;
                    EXPECT_EQ(lit, digitPixel(text[i] - '0', column, row)) << value << " digit " << i;
                }
        // Sampling one pixel in each square would miss a half-drawn one, so the total count of ink
        // has to divide by 4 as well.
        EXPECT_EQ(countPixels(ink) % 4, 0);  // whole 2 by 2 squares
    }
}

TEST(PixelFont, EveryLetterAndDigitHasAShapeOfItsOwnAndSmallLettersAreCapitals)
{
    // Space is left out of the list. A new glyph belongs in this string, or nothing here checks
    // that it differs from the others.
    const std::string shapes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:-!?'()/+=<>";
    const auto same = [](char a, char b) {
        for (int row = 0; row < glyphRows; ++row)
            for (int column = 0; column < glyphColumns; ++column)
                if (glyphPixel(a, column, row) != glyphPixel(b, column, row))
                    return false;
        return true;
    };
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
            EXPECT_FALSE(same(shapes[a], shapes[b])) << shapes[a] << " and " << shapes[b];
    EXPECT_TRUE(same('a', 'A'));
    EXPECT_TRUE(same('z', 'Z'));
    EXPECT_TRUE(same('~', '?'));  // no glyph of its own
    EXPECT_TRUE(same('\x7f', '?'));
}

TEST(PixelFont, TextIsDrawnLeftToRightAtItsScale)
{
    openTestScreen();
    fillTestScreen(0);
    const uint32_t ink = mapColour(255, 255, 0);
    drawText(100, 50, "Hi 1", 3, ink);
    // The gap after the last character is not part of the width: four advances, less the 3 pixels
    // that one blank column takes at scale 3.
    EXPECT_EQ(textWidth("Hi 1", 3), 4 * glyphAdvance(3) - 3);
    for (int i = 0; i < 4; ++i)
        for (int row = 0; row < glyphRows; ++row)
            for (int column = 0; column < glyphColumns; ++column) {
                // At scale 3 the + 1 lands in the middle of each 3 by 3 square.
                const int x = 100 + i * glyphAdvance(3) + column * 3 + 1;
                const int y = 50 + row * 3 + 1;
                EXPECT_EQ(pixelAt(x, y) == ink, glyphPixel("Hi 1"[i], column, row)) << i << " " << column << "," << row;
            }
    // Nothing outside the text's box; half off the screen draws the half on it.
    int outside = countPixels(ink);
    // Taking every inked pixel inside the box off the full count leaves just the ink outside it,
    // which has to be none.
    for (int y = 50; y < 50 + glyphRows * 3; ++y)
        for (int x = 100; x < 100 + textWidth("Hi 1", 3); ++x)
            outside -= pixelAt(x, y) == ink;
    EXPECT_EQ(outside, 0);
    fillTestScreen(0);
    // At scale 2 a start of -6 puts the first three glyph columns left of the screen, so drawing
    // has to clip by pixel and not drop the whole letter.
    drawText(-6, 760, "W", 2, ink);
    EXPECT_GT(countPixels(ink), 0);
}

TEST(PixelFont, WrappedTextFitsItsWidthAtSpacesAndKeepsEveryWord)
{
    // Seven characters at scale 1 fill 41 pixels.
    ASSERT_EQ(textWidth("AAA BBB", 1), 41);
    // The widths sit on the edge: "AAA BBB" needs 41, so 41 keeps it on one line and 40 breaks it.
    // Empty text gives no lines at all, not one empty line. TOOLONGWORD is wider than 41 yet is
    // neither cut nor dropped.
    const struct {
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 41, {}},
        {"AAA BBB", 41, {"AAA BBB"}},
        {"AAA BBB CCC", 41, {"AAA BBB", "CCC"}},
        {"AAA BBB CCC", 40, {"AAA", "BBB", "CCC"}},
        {"  AAA   BBB ", 41, {"AAA BBB"}},                       // runs of spaces count as one
        {"A TOOLONGWORD B", 41, {"A", "TOOLONGWORD", "B"}},     // a long word stands alone
        {"AAA BBB CCC", 2 * 41, {"AAA BBB CCC"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapText(c.text, 1, c.width), c.lines) << "'" << c.text << "' in " << c.width;
    // At scale 2 the same seven characters need twice 41, or 82 pixels, so a width of 83 still
    // holds two words but not three.
    EXPECT_EQ(wrapText("AAA BBB CCC", 2, 2 * 41 + 1), (std::vector<std::string>{"AAA BBB", "CCC"}));
}

// Each test gets a started match, an unused score and a screen filled with 0. The match is ended
// in TearDown, which runs even when an ASSERT leaves the test early.
class StatusOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        fillTestScreen(0);
        startMatch(game);
    }
    void TearDown() override { endMatch(game); }

    GameState game;
    SessionScore score;
};

TEST_F(StatusOverlay, DrawsOnlyInsideItsAreaAndCoveredPixelsComeBackExactly)
{
    // Neighbouring pixels get different values, 7 apart across and 13 apart down, so pixels put
    // back one place off would change the hash.
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            putPixel(screen, x, y, static_cast<uint32_t>(x * 7 + y * 13));
    const uint64_t before = hashScreen();
    std::vector<uint32_t> outside;
    // Pixels are pushed row by row, which is why the check below finds x, y at y * 300 + x. The
    // loops and that index have to change together.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            outside.push_back(pixelAt(x, y));

    ShownEdits covered;
    // Saving has to come before drawing, since restore can bring back only what was on the screen
    // at that moment. Anything drawn beyond statusOverlayArea would stay behind.
    covered.save(statusOverlayArea);
    drawStatusOverlay(game, score);
    // Without this, an overlay that drew nothing would pass the rest of the test.
    EXPECT_NE(hashScreen(), before);
    const ScreenArea& a = statusOverlayArea;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
            if (!inside) {
                ASSERT_EQ(pixelAt(x, y), outside[static_cast<size_t>(y * 300 + x)]) << x << "," << y;
            }
        }
    covered.restore();
    EXPECT_EQ(hashScreen(), before);
}

// One block stands for one point of damage, held between 0 and 20: 18 lights 18 blocks, 26 lights
// 20 and -2 lights none.
TEST_F(StatusOverlay, TheBarShowsDamageOutOfTwentyAndTheMarkShowsTheCharge)
{
    const uint32_t damageColour = mapColour(255, 160, 0);
    const uint32_t chargedColour = mapColour(255, 255, 0);
    struct Case {
        double damage;
        bool charged;
        int blocksLit;
    };
    // The order matters because the screen is not cleared between cases. Going from 26 to -2, the
    // draw itself has to turn 20 lit blocks off again, and the charged mark likewise has to vanish
    // after each charged case.
    for (const Case c : {Case{0, false, 0}, Case{2, true, 2}, Case{18, false, 18}, Case{20, true, 20},
                         Case{26, false, 20}, Case{-2, false, 0}}) {
        game.players[1].damage = c.damage;
        game.players[1].charged = c.charged;
        drawStatusOverlay(game, score);
        int lit = 0;
        for (int block = 0; block < 20; ++block) {
            const OverlayPoint p = damageBlockPoint(1, block);
            lit += pixelAt(p.x, p.y) == damageColour;
            // The first case, with no damage on a screen of 0, is the one that proves unlit blocks
            // are painted too.
            EXPECT_NE(pixelAt(p.x, p.y), 0u);  // every block drawn, lit or not
        }
        EXPECT_EQ(lit, c.blocksLit) << c.damage;
        const OverlayPoint first = damageBlockPoint(0, 0);
        EXPECT_NE(pixelAt(first.x, first.y), damageColour);  // the other player is unhurt
        const OverlayPoint mark = chargedMarkPoint(1);
        EXPECT_EQ(pixelAt(mark.x, mark.y) == chargedColour, c.charged) << c.damage;
        EXPECT_NE(pixelAt(chargedMarkPoint(0).x, chargedMarkPoint(0).y), chargedColour);
    }
}

TEST_F(StatusOverlay, TheNumbersFollowTheGameAndTheScore)
{
    drawStatusOverlay(game, score);
    const uint64_t start = hashScreen();
    game.players[0].spawnFollowers(5);
    drawStatusOverlay(game, score);
    const uint64_t moreFollowers = hashScreen();
    EXPECT_NE(moreFollowers, start);
    // The win is noted from a separate state, so game itself stays unchanged and only the score
    // can alter the picture.
    GameState won;
    won.state = MatchState::Winner;
    won.winnerIndex = 1;
    score.note(won);
    drawStatusOverlay(game, score);
    EXPECT_NE(hashScreen(), moreFollowers);
    // Between matches there are no players: only the score shows.
    GameState between;
    // This draws over the panel left by the earlier calls, so the blocks painted there have to be
    // covered by the plain panel colour.
    drawStatusOverlay(between, score);
    const OverlayPoint block = damageBlockPoint(0, 0);
    EXPECT_EQ(pixelAt(block.x, block.y), mapColour(16, 16, 16));
}

}  // namespace
