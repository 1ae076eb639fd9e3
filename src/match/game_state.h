#pragma once
// What main keeps across frames: the state of play, the winner, the current
// match's two players and its pickups.
#include "pickups/pickup_pool.h"
#include "players/player.h"

#include <memory>

enum class MatchState : int {
    Exit = -1,      // the program ends after this frame
    MatchOver = 0,  // a new match starts after this frame
    Playing = 1,
    Winner = 2,  // one player is left; the screen shows its colour
};

struct GameState {
    MatchState state = MatchState::MatchOver;
    int winnerIndex = 0;
    // The two players of the current match, index 0 on the left; empty between matches.
    std::unique_ptr<Player[]> players;
    PickupPool pickups;
};
