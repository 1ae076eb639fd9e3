#pragma once
// The whole running game as a value: saved between two frames and restored, it
// plays on exactly as it would have, trace line for trace line. The screen is
// part of it, since the sweep and every erase build on last frame's pixels.
#include "core/channel_mask.h"
#include "core/random.h"
#include "match/game_state.h"

#include <cstdint>
#include <vector>

struct GameSnapshot {
    MatchState state = MatchState::MatchOver;
    int winnerIndex = 0;
    bool hasPlayers = false;  // false between matches
    Player players[playerCount];
    PickupPool pickups;
    int32_t frameCounter = 0;
    ChannelMask channelMask;
    int32_t sweepReversed = 0;
    RandomStream random;
    std::vector<uint32_t> pixels;  // the screen, row by row
};

// Saves the game and the globals it plays on into `snapshot`, reusing its memory.
void saveSnapshot(const GameState& game, GameSnapshot& snapshot);

// Puts the game and those globals back as `snapshot` holds them.
void restoreSnapshot(const GameSnapshot& snapshot, GameState& game);
