/*
 * Marks each living head during play with a two-tone ring and a numbered tag. Head position and
 * radius are converted to pixels once, and both the ring and the tag are placed from those
 * numbers. Each drawing step hands its box to the shared edits before it paints, so the game's own
 * pixels can be put back after the flip.
 */
#include "hud/head_markers.h"

#include "core/geometry.h"
#include "hud/pixel_font.h"
#include "platform/video.h"

#include <algorithm>

namespace {

constexpr int ringGap = 2;     // pixels between the head's edge and the black ring
constexpr int digitScale = 2;  // the number is 6 by 10 pixels
constexpr int tagPadding = 2;
constexpr int tagWidth = digitColumns * digitScale + 2 * tagPadding;
constexpr int tagHeight = digitRows * digitScale + 2 * tagPadding;

// A black ring, then a white one, around the head: one of the two stands out on any background.
void drawRing(int hx, int hy, int hr, ShownEdits& edits)
{
    const int inner = hr + ringGap;
    const int outer = inner + 2;
    // The box reaches outer pixels each way plus the centre, which covers every pixel the loops
    // below can touch.
    edits.save(ScreenArea{hx - outer, hy - outer, 2 * outer + 1, 2 * outer + 1});
    const uint32_t black = mapColour(0, 0, 0);
    const uint32_t white = mapColour(255, 255, 255);
    for (int dy = -outer; dy <= outer; ++dy)
        for (int dx = -outer; dx <= outer; ++dx) {
            // Squared distances avoid a square root. For hr 10, inner is 12 and outer 14: black
            // takes 144 to 168, white 169 to 195.
            const int squared = dx * dx + dy * dy;
            if (squared >= inner * inner && squared < (inner + 1) * (inner + 1))
                putPixel(screen, hx + dx, hy + dy, black);
            else if (squared >= (inner + 1) * (inner + 1) && squared < outer * outer)
                putPixel(screen, hx + dx, hy + dy, white);
        }
}

void drawTag(int hx, int hy, int hr, int player, const Palette& palette, ShownEdits& edits)
{
    const ScreenArea tag = headTagArea(hx, hy, hr);
    // The tag's box can overlap the ring's, so this copy may hold ring pixels; it must be put back
    // before the ring's copy.
    edits.save(tag);
    const Rgb& own = palette.players[player].overlay;
    fillArea(tag, mapColour(own.red, own.green, own.blue));
    // The inset by one pixel leaves the player's colour as a thin frame.
    fillArea(ScreenArea{tag.x + 1, tag.y + 1, tag.width - 2, tag.height - 2}, mapColour(0, 0, 0));
    drawNumber(tag.x + tagPadding, tag.y + tagPadding, static_cast<uint32_t>(player + 1), digitScale,
               mapColour(255, 255, 255));
}

}  // namespace

ScreenArea headTagArea(int hx, int hy, int hr)
{
    // Equals the ring's outer radius. For a head at (100, 100) with hr 10 it is 14, which puts the
    // tag's corner at (112, 74).
    const int reach = hr + ringGap + 2;
    const int left = std::clamp(hx + reach - 2, 0, screenWidth - tagWidth);
    const int top = std::clamp(hy - reach - tagHeight + 2, 0, screenHeight - tagHeight);
    return ScreenArea{left, top, tagWidth, tagHeight};
}

void drawHeadMarkers(const GameState& game, const Palette& palette, ShownEdits& edits)
{
    if (!game.players || game.state != MatchState::Playing)
        return;
    for (int i = 0; i < playerCount; ++i) {
        const Player& player = game.players[i];
        if (!player.alive)
            continue;
        const int hx = toPixels(player.x);
        const int hy = toPixels(player.y);
        const int hr = std::max(toPixels(player.radius), 0);
        drawRing(hx, hy, hr, edits);
        drawTag(hx, hy, hr, i, palette, edits);
    }
}
