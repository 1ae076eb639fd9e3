#pragma once
// The steps of a match: set-up, a frame of play, a frame of the winner screen, the end.
#include "match/game_state.h"

#include <cstdint>

// keys: the key state array, indexed by SDL key code, non-zero while held.
void startMatch(GameState& game);
void playFrame(GameState& game, const uint8_t* keys);
void winnerFrame(GameState& game, const uint8_t* keys);
void endMatch(GameState& game);
