#include "hud/palette.h"

#include "core/geometry.h"
#include "platform/video.h"

#include <algorithm>

namespace {

constexpr Palette classic{
    "classic",
    {
        {{100, 0, 0}, {200, 0, 0}, {230, 50, 50}, "RED"},
        {{0, 100, 0}, {0, 200, 0}, {50, 210, 50}, "GREEN"},
    },
    false,
};

// The first player light, the second dark: the pair differs in lightness as
// well as in hue, so that it holds for every kind of colour-vision deficiency.
constexpr Palette colourBlind{
    "colour-blind",
    {
        {{215, 125, 0}, {255, 175, 40}, {255, 165, 30}, "ORANGE"},
        {{20, 60, 170}, {50, 110, 235}, {40, 100, 230}, "BLUE"},
    },
    true,
};

uint32_t mapped(const Rgb& colour)
{
    return mapColour(colour.red, colour.green, colour.blue);
}

constexpr int followerReach = 3;  // a follower's disc lies in the 6 by 6 pixels from (x - 3, y - 3)

// Every pixel of the area that holds `from` (within `reach` of the centre, when
// given) becomes `to`; the area is saved first if any pixel changes.
void recolourArea(const ScreenArea& area, uint32_t from, uint32_t to, int reach, ShownEdits& edits)
{
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, screenWidth);
    const int bottom = std::min(area.y + area.height, screenHeight);
    const int centreX = area.x + area.width / 2;
    const int centreY = area.y + area.height / 2;
    const auto within = [&](int x, int y) {
        const int dx = x - centreX;
        const int dy = y - centreY;
        return reach <= 0 || dx * dx + dy * dy <= reach * reach;
    };
    bool saved = false;
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = screenRows.row(y);
        for (int x = left; x < right; ++x) {
            if (row[x] != from || !within(x, y))
                continue;
            if (!saved) {
                edits.save(area);
                saved = true;
            }
            row[x] = to;
        }
    }
}

void recolourPlayer(const Player& player, const PlayerLook& look, ShownEdits& edits)
{
    // Charged, the player is drawn in black and random colours, none of them its own.
    if (player.charged)
        return;
    const int hx = toPixels(player.x);
    const int hy = toPixels(player.y);
    const int hr = toPixels(player.radius);
    if (hr > 0)
        // A pixel of slack: the ring's distance is a little wider than a circle's on the diagonals.
        recolourArea(ScreenArea{hx - hr, hy - hr, 2 * hr, 2 * hr}, player.getColour(), mapped(look.head), hr + 1,
                     edits);
    const uint32_t swarm = player.getColour() << 1;  // as the followers are drawn
    for (int32_t f = 0; f < player.getFollowerCount(); ++f) {
        const Mote& follower = player.follower(f);
        const int fx = toPixels(follower.x);
        const int fy = toPixels(follower.y);
        recolourArea(ScreenArea{fx - followerReach, fy - followerReach, 2 * followerReach, 2 * followerReach}, swarm,
                     mapped(look.swarm), 0, edits);
    }
}

}  // namespace

const Palette& classicPalette()
{
    return classic;
}

const Palette& colourBlindPalette()
{
    return colourBlind;
}

const Palette* findPalette(std::string_view name)
{
    if (name == classic.name)
        return &classic;
    if (name == colourBlind.name || name == "color-blind")
        return &colourBlind;
    return nullptr;
}

std::string paletteNames()
{
    return std::string(classic.name) + ", " + std::string(colourBlind.name);
}

void showPalette(const Palette& palette, const GameState& game, ShownEdits& edits)
{
    if (!palette.recolours || !game.players || screenRows.pixels == nullptr)
        return;
    // After a frame of the winner screen the whole screen holds the winner's colour.
    const int winnerIndex = game.winnerIndex == 1 ? 1 : 0;
    const Player& winner = game.players[winnerIndex];
    if (game.state != MatchState::Playing &&
        edits.recolourWholeScreen(winner.getColour(), mapped(palette.players[winnerIndex].head)))
        return;
    for (int i = 0; i < playerCount; ++i)
        recolourPlayer(game.players[i], palette.players[i], edits);
}
