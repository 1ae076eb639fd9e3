#pragma once
// A hash of the whole state of play, cheap enough for every frame: two games that
// agree on it after a frame play on alike. The screen is left out: it follows
// from the rest, and hashing it would cost more than the frame itself.
#include "match/game_state.h"

#include <cstdint>

uint64_t stateHash(const GameState& game);
