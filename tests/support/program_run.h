#pragma once
// The program from its start, as gameMain runs it, through a given platform.
#include "match/game_state.h"
#include "platform/platform.h"

#include <cstdint>

// Runs matches from a fresh start on the screen that the test process opens once
// (SDL keeps a little memory each time it starts). The first match erases the
// screen in the colour of the mask left by the one before, so that too starts afresh.
// `game` must be fresh (state MatchOver, no players).
void runProgram(const Platform& platform, uint32_t seed, GameState& game);
void runProgram(const Platform& platform, uint32_t seed);
