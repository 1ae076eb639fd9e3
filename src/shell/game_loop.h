#pragma once
// Start-up, the match loop and the frame loop.
#include "shell/game_state.h"
#include "shell/platform.h"

#include <cstdint>
#include <cstdio>

constexpr uint32_t framePeriodMs = 33;

// Seeds the generator, starts SDL, opens the captioned 1024x768 window and builds
// the field. On failure prints the reason on report (the game's standard output;
// the replay tool's standard error) and exits with status 1.
void startUp(unsigned seed, std::FILE* report);

// Busy-waits until framePeriodMs have passed since frameStart, in wrapping unsigned arithmetic.
void waitForFrameEnd(const Platform& platform, uint32_t frameStart);

// One frame: events, the state's work, the flip, the pacing.
void runFrame(GameState& game, const Platform& platform);

// Plays matches until the state becomes Exit.
void runMatches(GameState& game, const Platform& platform);

// The whole program after the choice of seed; returns the exit status.
int gameMain(const Platform& platform, unsigned seed, std::FILE* startUpReport = stdout);
