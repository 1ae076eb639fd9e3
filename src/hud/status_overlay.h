#pragma once
// The status overlay, a panel in the top left corner: a line per player (its
// colour in the palette shown, its damage as a bar of 20 blocks, its follower count and, while it is
// charged, a yellow diamond) and a line with the session's score (the matches
// each colour has won).
#include "hud/palette.h"
#include "hud/session_score.h"
#include "hud/shown_edits.h"
#include "match/game_state.h"

// Every screen pixel the overlay draws on.
constexpr ScreenArea statusOverlayArea{8, 8, 180, 54};

// Counts shown in full up to these; larger ones show as these.
constexpr uint32_t largestFollowerCountShown = 9999;
constexpr uint32_t largestScoreShown = 999999;

// Paints the panel over statusOverlayArea, with the game as it stands, the
// players' swatches in the palette's colours.
void drawStatusOverlay(const GameState& game, const SessionScore& score, const Palette& palette = classicPalette());

// A pixel of the panel.
struct OverlayPoint {
    int x, y;
};
// The top left pixel of damage block `block` (0 to 19) of player `player`'s bar,
// lit in the damage colour when the player has more points of damage than `block`.
OverlayPoint damageBlockPoint(int player, int block);
// A pixel inside player `player`'s charged mark, lit while the player is charged.
OverlayPoint chargedMarkPoint(int player);
