// What is drawn over the shown picture: the edits come back exactly, the
// palette recolours the players (and the winner screen) in the picture as shown
// and nowhere else, the head markers ring and number the heads, and none of it
// changes the game's screen or its trace.
#include "core/geometry.h"
#include "core/keys.h"
#include "hud/head_markers.h"
#include "hud/palette.h"
#include "hud/pixel_font.h"
#include "hud/shown_edits.h"
#include "hud/status_hud.h"
#include "match/match.h"
#include "platform/wrapped_platform.h"
#include "replay/trace.h"
#include "replay/trace_log.h"
#include "support/program_run.h"
#include "support/scratch_file.h"
#include "support/scripted_platform.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

Pixels copyScreen()
{
    Pixels all;
    all.reserve(static_cast<size_t>(screenWidth) * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        all.insert(all.end(), screenRows.row(y), screenRows.row(y) + screenWidth);
    return all;
}

uint32_t at(const Pixels& pixels, int x, int y)
{
    return pixels[static_cast<size_t>(y) * screenWidth + x];
}

uint32_t mapped(const Rgb& colour)
{
    return mapColour(colour.red, colour.green, colour.blue);
}

void paintPattern()
{
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            putPixel(screen, x, y, static_cast<uint32_t>(x * 31 + y * 17));
}

TEST(ShownEdits, OverlappingAreasAndAreasOffTheScreenComeBackExactly)
{
    openTestScreen();
    paintPattern();
    const Pixels before = copyScreen();
    ShownEdits edits;
    for (const ScreenArea area : {ScreenArea{10, 10, 50, 40}, ScreenArea{30, 20, 50, 40}, ScreenArea{-5, -5, 20, 20},
                                  ScreenArea{1000, 750, 100, 100}, ScreenArea{2000, 10, 5, 5}}) {
        edits.save(area);
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                putPixel(screen, x, y, 0xabcdefu + static_cast<uint32_t>(area.x));
    }
    EXPECT_NE(copyScreen(), before);
    edits.restore();
    EXPECT_EQ(copyScreen(), before);
    EXPECT_TRUE(edits.empty());
}

TEST(ShownEdits, TheWholeScreenIsRecolouredOnlyWhenItHoldsOneColour)
{
    openTestScreen();
    const uint32_t from = mapColour(100, 0, 0);
    const uint32_t to = mapColour(0, 0, 200);
    fillTestScreen(from);
    ShownEdits edits;
    ASSERT_TRUE(edits.recolourWholeScreen(from, to));
    EXPECT_EQ(countPixels(to), screenWidth * screenHeight);
    edits.restore();
    EXPECT_EQ(countPixels(from), screenWidth * screenHeight);

    // One odd pixel anywhere, even the last: nothing changes.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{512, 384}, std::pair{1023, 767}}) {
        fillTestScreen(from);
        putPixel(screen, x, y, 7);
        const Pixels before = copyScreen();
        EXPECT_FALSE(edits.recolourWholeScreen(from, to)) << x << "," << y;
        EXPECT_EQ(copyScreen(), before) << x << "," << y;
        edits.restore();
        EXPECT_EQ(copyScreen(), before) << x << "," << y;
    }
}

TEST(Palette, NamesFindTheirPalettes)
{
    EXPECT_EQ(findPalette("classic"), &classicPalette());
    EXPECT_EQ(findPalette("colour-blind"), &colourBlindPalette());
    EXPECT_EQ(findPalette("color-blind"), &colourBlindPalette());
    for (const char* bad : {"", "Classic", "colourblind", "colour-blind ", "red-green"})
        EXPECT_EQ(findPalette(bad), nullptr) << bad;
    EXPECT_EQ(paletteNames(), "classic, colour-blind");
    EXPECT_FALSE(classicPalette().recolours);
    EXPECT_TRUE(colourBlindPalette().recolours);
}

// The relative luminance (ITU-R BT.709) of an sRGB colour, 0 to 1.
double luminance(const Rgb& colour)
{
    const auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

TEST(Palette, TheColourBlindPairDiffersInLightnessNotOnlyInHue)
{
    // Lightness holds for every kind of colour-vision deficiency: a contrast of at least
    // 2:1 between the two players, in each role, where red and green have barely 1.1:1.
    const Palette& palette = colourBlindPalette();
    const auto contrast = [](const Rgb& a, const Rgb& b) {
        const double la = luminance(a) + 0.05;
        const double lb = luminance(b) + 0.05;
        return la > lb ? la / lb : lb / la;
    };
    EXPECT_GE(contrast(palette.players[0].head, palette.players[1].head), 2.0);
    EXPECT_GE(contrast(palette.players[0].swarm, palette.players[1].swarm), 2.0);
    EXPECT_GE(contrast(palette.players[0].overlay, palette.players[1].overlay), 2.0);
}

// Hashes and copies of the screen as each flip shows it, and the game as each frame left it.
struct FlipWatcher {
    explicit FlipWatcher(const Platform& wrapped) : inner(wrapped) {}
    Platform platform()
    {
        Platform platform = passThrough(this);
        platform.flip = [](void* self) {
            auto* watcher = static_cast<FlipWatcher*>(self);
            watcher->shown.push_back(hashScreen());
            if (watcher->keep.count(static_cast<int>(watcher->shown.size())) != 0)
                watcher->pictures[static_cast<int>(watcher->shown.size())] = copyScreen();
            watcher->inner.flip(watcher->inner.context);
        };
        return platform;
    }
    const Platform inner;
    std::vector<uint64_t> shown;
    std::set<int> keep;  // the flips (from 1) whose picture is kept
    std::map<int, Pixels> pictures;
};

constexpr uint32_t seed = 41;
constexpr int frames = 40;
constexpr int pictureFrame = 8;  // a frame of play
constexpr int winnerFrame = 30;  // a frame of the winner screen

struct ShownRun {
    std::string trace;
    std::vector<uint64_t> left;  // the screen after each frame
    std::map<int, Pixels> pictures;
    std::vector<script::GameShot> shots;
};

// A match the second player loses at frame 10, its winner screen held to the end,
// traced; the hud around it shows what `setUp` asks for.
template <typename SetUp>
ShownRun playShown(SetUp setUp)
{
    ScriptedPlatform live;
    GameState game;
    live.watch(&game);
    live.tamperAt(10, [](GameState& g) { g.players[1].damage = 20; });
    live.stopAfter(frames);
    FlipWatcher watcher(live.platform());
    watcher.keep = {pictureFrame, winnerFrame};
    ScratchFile trace;
    TraceLog log(watcher.platform());
    std::string error;
    EXPECT_TRUE(log.create(trace.path, error)) << error;
    StatusHud hud(log.platform(), false, nullptr);
    setUp(hud);
    runProgram(hud.platform(), seed, game);
    EXPECT_TRUE(log.finish()) << log.error();
    ShownRun run{trace.text(), {}, watcher.pictures, live.afterFlip()};
    for (const script::GameShot& shot : live.afterFlip())
        run.left.push_back(shot.screenHash);
    return run;
}

// The game's own colours as a frame leaves them: its picture, from a run without anything shown over it.
const ShownRun& plainRun()
{
    static const ShownRun plain = playShown([](StatusHud&) {});
    return plain;
}

TEST(Palette, RecoloursThePlayersAsShownAndLeavesTheGameAsItWas)
{
    const ShownRun& plain = plainRun();
    const ShownRun coloured = playShown([](StatusHud& hud) { hud.setPalette(colourBlindPalette()); });
    ASSERT_NE(plain.trace.find(" s=2 "), std::string::npos);
    EXPECT_EQ(coloured.trace, plain.trace);
    EXPECT_EQ(coloured.left, plain.left);

    // A frame of play: every pixel in the game's red or green of a player becomes the
    // palette's colour near that player's head or followers; nothing else changes.
    const Pixels& own = plain.pictures.at(pictureFrame);
    const Pixels& shown = coloured.pictures.at(pictureFrame);
    const Palette& palette = colourBlindPalette();
    const uint32_t gameColours[2][2] = {{mapColour(100, 0, 0), mapColour(200, 0, 0)},
                                        {mapColour(0, 100, 0), mapColour(0, 200, 0)}};
    std::map<std::pair<uint32_t, uint32_t>, int> changes;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (at(own, x, y) != at(shown, x, y))
                ++changes[{at(own, x, y), at(shown, x, y)}];
    std::map<std::pair<uint32_t, uint32_t>, int> expectedKinds;
    for (int i = 0; i < 2; ++i) {
        expectedKinds[{gameColours[i][0], mapped(palette.players[i].head)}] = 0;
        expectedKinds[{gameColours[i][1], mapped(palette.players[i].swarm)}] = 0;
    }
    for (const auto& [change, count] : changes)
        EXPECT_EQ(expectedKinds.count(change), 1u) << std::hex << change.first << " -> " << change.second;
    // Both swarms and both rings were recoloured: the followers, still together, cover one disc of 27 pixels.
    for (int i = 0; i < 2; ++i) {
        const int swarm = changes[{gameColours[i][1], mapped(palette.players[i].swarm)}];
        const int ring = changes[{gameColours[i][0], mapped(palette.players[i].head)}];
        EXPECT_GE(swarm, 20) << i;
        EXPECT_GT(ring, 50) << i;
    }
    // Within reach of the players no pixel of the game's own colours is left.
    const script::GameShot& shot = coloured.shots[pictureFrame - 1];
    for (int i = 0; i < 2; ++i)
        for (const Mote& follower : shot.players[i].followers)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    EXPECT_NE(at(shown, toPixels(follower.x) + dx, toPixels(follower.y) + dy), gameColours[i][1]);

    // The winner screen: the first player won, and the whole screen shows its palette colour.
    const Pixels& winner = coloured.pictures.at(winnerFrame);
    ASSERT_EQ(coloured.shots[winnerFrame - 1].state, MatchState::Winner);
    EXPECT_EQ(std::count(winner.begin(), winner.end(), mapped(palette.players[0].head)),
              static_cast<long>(winner.size()));
}

TEST(HeadMarkers, RingAndNumberEachHeadAsShownAndLeaveTheGameAsItWas)
{
    const ShownRun& plain = plainRun();
    const ShownRun marked = playShown([](StatusHud& hud) { hud.showHeadMarkers(true); });
    EXPECT_EQ(marked.trace, plain.trace);
    EXPECT_EQ(marked.left, plain.left);

    const Pixels& shown = marked.pictures.at(pictureFrame);
    const script::GameShot& shot = marked.shots[pictureFrame - 1];
    const uint32_t black = mapColour(0, 0, 0);
    const uint32_t white = mapColour(255, 255, 255);
    for (int i = 0; i < 2; ++i) {
        const int hx = toPixels(shot.players[i].x);
        const int hy = toPixels(shot.players[i].y);
        const int hr = toPixels(shot.players[i].radius);
        // Straight out from the centre on four sides: the black ring, then the white.
        for (const auto& [sx, sy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            EXPECT_EQ(at(shown, hx + sx * (hr + 2), hy + sy * (hr + 2)), black) << i;
            EXPECT_EQ(at(shown, hx + sx * (hr + 3), hy + sy * (hr + 3)), white) << i;
        }
        // The tag: its border in the player's colour, the number's pixels in white.
        const ScreenArea tag = headTagArea(hx, hy, hr);
        EXPECT_EQ(at(shown, tag.x, tag.y), mapped(classicPalette().players[i].overlay)) << i;
        int lit = 0;
        for (int row = 0; row < digitRows; ++row)
            for (int column = 0; column < digitColumns; ++column) {
                const bool on = at(shown, tag.x + 2 + column * 2, tag.y + 2 + row * 2) == white;
                EXPECT_EQ(on, digitPixel(i + 1, column, row)) << i << " " << column << "," << row;
                lit += on;
            }
        EXPECT_GT(lit, 0);
    }
    // No markers on the winner screen.
    EXPECT_EQ(marked.pictures.at(winnerFrame), plain.pictures.at(winnerFrame));
}

TEST(HeadMarkers, TheTagStaysOnTheScreenAtEveryEdge)
{
    for (const auto& [hx, hy] :
         {std::pair{0, 0}, std::pair{1023, 0}, std::pair{0, 767}, std::pair{1023, 767}, std::pair{512, 384}}) {
        const ScreenArea tag = headTagArea(hx, hy, 14);
        EXPECT_GE(tag.x, 0);
        EXPECT_GE(tag.y, 0);
        EXPECT_LE(tag.x + tag.width, screenWidth);
        EXPECT_LE(tag.y + tag.height, screenHeight);
    }
}

}  // namespace
