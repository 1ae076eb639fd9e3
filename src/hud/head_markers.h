#pragma once
// A marker on each head that tells the two players apart on any background: a
// ring of black and white just outside the head, and a tag beside it with the
// player's number in the player's colour. Drawn over the picture as it is
// shown, through the shown edits, while a match is played.
#include "hud/palette.h"
#include "hud/shown_edits.h"
#include "match/game_state.h"

// The box of the number tag of a head at pixel (hx, hy) of radius
// hr: above and to the right of it, moved inside the screen when it would leave it.
ScreenArea headTagArea(int hx, int hy, int hr);

// Marks every player still in the match.
void drawHeadMarkers(const GameState& game, const Palette& palette, ShownEdits& edits);
