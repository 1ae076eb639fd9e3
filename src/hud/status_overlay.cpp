/*
 * Paints the status panel straight onto the screen from a layout of fixed offsets within
 * statusOverlayArea. Each draw maps the palette's colours first, fills the panel, then lays the
 * players' lines and the score line on top, so nothing of the previous frame shows through.
 * Nothing is saved here: StatusHud::flip saves the area beforehand and restores it after the flip,
 * so painting must stay inside it. The point functions share the layout offsets with the drawing,
 * so they move with it.
 */
#include "hud/status_overlay.h"

#include "hud/pixel_font.h"
#include "match/match.h"
#include "platform/video.h"

#include <algorithm>

namespace {

// Counts digits at compile time to reserve room for the widest number: 9999 gives 4, 999999 gives
// 6.
constexpr int digitsOf(uint32_t value)
{
    return value < 10 ? 1 : 1 + digitsOf(value / 10);
}

constexpr int fontScale = 2;
constexpr int lineHeight = digitRows * fontScale;  // 10
constexpr int padding = 6;
constexpr int linePitch = lineHeight + 6;
constexpr int swatchLeft = padding;
constexpr int barLeft = swatchLeft + lineHeight + 6;
constexpr int blockWidth = 4;
constexpr int blockPitch = blockWidth + 1;
constexpr int damageBlocks = outDamage;  // one block a point, up to the damage that puts a player out
constexpr int followersLeft = barLeft + damageBlocks * blockPitch + 6;
constexpr int chargedLeft = followersLeft + digitsOf(largestFollowerCountShown) * digitAdvance(fontScale) + 4;
constexpr int secondScoreLeft = 92;
// These stop the build when a layout change would paint outside the saved area. The height fits
// exactly: 6 + 2 * 16 + 10 + 6 = 54.
static_assert(chargedLeft + lineHeight + padding <= statusOverlayArea.width);
static_assert(padding + 2 * linePitch + lineHeight + padding <= statusOverlayArea.height);
static_assert(secondScoreLeft + lineHeight + 6 + digitsOf(largestScoreShown) * digitAdvance(fontScale) <=
              statusOverlayArea.width);

struct OverlayColours {
    uint32_t panel, text, blockEmpty, blockDamage, charged;
    uint32_t player[playerCount];
};

uint32_t mapped(const Rgb& colour)
{
    return mapColour(colour.red, colour.green, colour.blue);
}

OverlayColours overlayColours(const Palette& palette)
{
    return OverlayColours{
        mapColour(16, 16, 16),  mapColour(230, 230, 230),
        mapColour(64, 64, 64),  mapColour(255, 160, 0),
        mapColour(255, 255, 0), {mapped(palette.players[0].overlay), mapped(palette.players[1].overlay)}};
}

int lineTop(int line)
{
    return statusOverlayArea.y + padding + line * linePitch;
}

// The player's colour as a square; hollow once the player is out.
void drawSwatch(int left, int top, uint32_t colour, bool filled, uint32_t panel)
{
    fillArea(ScreenArea{left, top, lineHeight, lineHeight}, colour);
    if (!filled)
        fillArea(ScreenArea{left + 2, top + 2, lineHeight - 4, lineHeight - 4}, panel);
}

void drawDiamond(int left, int top, uint32_t colour)
{
    const int half = lineHeight / 2;
    for (int row = 0; row < lineHeight; ++row) {
        // The reach grows to the middle and shrinks again: rows 0 and 9 are 2 pixels wide, rows 4
        // and 5 the full 10.
        const int reach = row < half ? row : lineHeight - 1 - row;
        fillArea(ScreenArea{left + half - 1 - reach, top + row, 2 * reach + 2, 1}, colour);
    }
}

void drawPlayerLine(int index, const Player& player, const OverlayColours& colours)
{
    const int top = lineTop(index);
    drawSwatch(statusOverlayArea.x + swatchLeft, top, colours.player[index], player.alive, colours.panel);
    // Clamped so that the bar stays between empty and full whatever the level; a damage of 3
    // lights blocks 0, 1 and 2.
    const int damage = std::clamp(player.damageLevel(), 0, damageBlocks);
    for (int block = 0; block < damageBlocks; ++block) {
        const OverlayPoint corner = damageBlockPoint(index, block);
        fillArea(ScreenArea{corner.x, corner.y, blockWidth, lineHeight},
                 block < damage ? colours.blockDamage : colours.blockEmpty);
    }
    // Negative counts become 0 before the cast, since -1 as unsigned would be huge and show as
    // 9999.
    const uint32_t followers = static_cast<uint32_t>(std::max(player.getFollowerCount(), 0));
    drawNumber(statusOverlayArea.x + followersLeft, top, std::min(followers, largestFollowerCountShown), fontScale,
               colours.text);
    if (player.charged)
        drawDiamond(statusOverlayArea.x + chargedLeft, top, colours.charged);
}

}  // namespace

OverlayPoint damageBlockPoint(int player, int block)
{
    return OverlayPoint{statusOverlayArea.x + barLeft + block * blockPitch, lineTop(player)};
}

OverlayPoint chargedMarkPoint(int player)
{
    // Half a line in from the mark's corner lands on row 5 of the diamond, one of its two widest,
    // so the pixel is always covered.
    return OverlayPoint{statusOverlayArea.x + chargedLeft + lineHeight / 2, lineTop(player) + lineHeight / 2};
}

void drawStatusOverlay(const GameState& game, const SessionScore& score, const Palette& palette)
{
    const OverlayColours colours = overlayColours(palette);
    fillArea(statusOverlayArea, colours.panel);
    // Without players their two lines stay blank, while the score below is still drawn.
    if (game.players != nullptr)
        for (int index = 0; index < playerCount; ++index)
            drawPlayerLine(index, game.players[index], colours);
    const int top = lineTop(2);
    // A rule sets the score apart from the players' lines.
    fillArea(ScreenArea{statusOverlayArea.x + padding, top - (linePitch - lineHeight) / 2 - 1,
                        statusOverlayArea.width - 2 * padding, 1},
             colours.blockEmpty);
    for (int index = 0; index < playerCount; ++index) {
        const int left = statusOverlayArea.x + (index == 0 ? swatchLeft : secondScoreLeft);
        drawSwatch(left, top, colours.player[index], true, colours.panel);
        drawNumber(left + lineHeight + 6, top, std::min(score.wins(index), largestScoreShown), fontScale, colours.text);
    }
}
