#pragma once
// Start-up, the match loop and the frame loop.
#include "match/game_state.h"
#include "platform/platform.h"

#include <cstdint>

constexpr uint32_t framePeriodMs = 33;
// With a delay hook, how long before the frame's end the pacing wait stops sleeping and
// spins: a sleep may overrun by a millisecond or so, a spin does not.
constexpr uint32_t spinAfterDelayMs = 2;

// The tick count taken at the start of the current frame; only the pacing wait reads it.
extern uint32_t frameStart;

// Seeds the generator, opens the captioned 1024x768 window and builds
// the field. On failure prints the reason on standard output and exits with status 1.
void startUp(unsigned seed);

// Busy-waits until framePeriodMs have passed since frameStart, in wrapping unsigned
// arithmetic; with a delay hook, sleeps first until spinAfterDelayMs before that.
void waitForFrameEnd(const Platform& platform, uint32_t start);

// One frame: events, the state's work, the flip, the pacing.
void runFrame(GameState& game, const Platform& platform);

// Plays matches until the state becomes Exit.
void runMatches(GameState& game, const Platform& platform);

// The whole program after the choice of seed; returns the exit status.
int gameMain(const Platform& platform, unsigned seed);
