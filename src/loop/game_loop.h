#pragma once
// Start-up, the match loop and the frame loop.
#include "core/frame_period.h"
#include "match/game_state.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>

// With a delay hook, how long before the frame's end the pacing wait stops sleeping and
// spins: a sleep may overrun by a millisecond or so, a spin does not.
constexpr uint32_t spinAfterDelayMs = 2;

// The tick count taken first thing in the current frame, before frameCounter moves
// and the events are drained (a new match is set up before it); the pacing wait reads it.
extern uint32_t frameStart;

// Seeds the generator, opens the captioned 1024x768 window and builds the field.
// On failure prints the reason on report (the game's standard output; the replay
// tool's standard error) and exits with status 1. Called again (a game started
// from the title screen, a new run in the page), it keeps the window and the field
// and puts the rest back as the first call left it, with the new seed: frame 0,
// clear colour flags, a black screen, so that every run replays as a fresh program.
void startUp(unsigned seed, std::FILE* report);

// Whether startUp has opened the window.
bool startedUp();

// Busy-waits until period milliseconds have passed since start, in wrapping unsigned
// arithmetic; with a delay hook, sleeps first until spinAfterDelayMs before that.
void waitForFrameEnd(const Platform& platform, uint32_t start, uint32_t period = framePeriodMs);

// Between frames: a match whose state is MatchOver ends, and the next one starts.
void startMatchIfOver(GameState& game);

// The frame's work once frameCounter has moved on: its close request, then the
// state's work (a frame of play or of the winner screen).
void playInput(GameState& game, const FrameInput& input);

// One whole frame of the game without a platform (no clock, flip or pacing), for
// rollback and look-ahead: the next match if the last one is over, frameCounter,
// then the input's work. The same as runFrame after startMatchIfOver.
void stepFrame(GameState& game, const FrameInput& input);

// One frame: its start time, frameCounter, the platform's input and its work,
// the flip, the pacing. The match must be running (startMatchIfOver).
void runFrame(GameState& game, const Platform& platform);

// Plays matches until the state becomes Exit: a fresh game (state MatchOver)
// starts with its first match.
void runMatches(GameState& game, const Platform& platform);

// The whole program after the choice of seed; returns the exit status.
int gameMain(const Platform& platform, unsigned seed, std::FILE* startUpReport = stdout);
