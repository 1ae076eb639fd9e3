#pragma once
// Trace lines: one per frame, the state of play and FNV-1a hashes of the
// swarms, the pickups and the screen.
#include "match/game_state.h"

#include <cstdint>
#include <string>

// The red, green and blue bytes of every pixel of the screen, row by row.
uint64_t hashScreen();

// "f=... s=... w=... p0=... p1=... pk=... scr=..." without the newline.
std::string traceLine(int32_t frame, const GameState& game);
