#pragma once
// The matches won by each colour since the program started: a match counts
// once, in the frame whose state becomes Winner.
#include "match/game_state.h"

#include <cstdint>

class SessionScore {
public:
    // Once per frame, with the game as the frame left it.
    void note(const GameState& game)
    {
        if (game.state == MatchState::Winner && lastState != MatchState::Winner && game.winnerIndex >= 0 &&
            game.winnerIndex < playerCount)
            ++won[game.winnerIndex];
        lastState = game.state;
    }
    // Player 0 (red, the first) or 1 (green, the second).
    uint32_t wins(int player) const { return won[player]; }

private:
    uint32_t won[playerCount] = {};
    MatchState lastState = MatchState::MatchOver;
};
