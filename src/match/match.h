#pragma once
// The steps of a match: set-up, a frame of play, a frame of the winner screen, the end.
#include "core/frame_input.h"
#include "match/game_state.h"

constexpr int outDamage = 20;  // a player with this much damage is out

// input: the frame's keys, as the platform handed them in.
void startMatch(GameState& game);
void playFrame(GameState& game, const FrameInput& input);
void winnerFrame(GameState& game, const FrameInput& input);
void endMatch(GameState& game);
