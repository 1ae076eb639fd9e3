#pragma once
// The computer player: decides one player's key each frame from what that
// player can see of the game, looking ahead with a cheap model of the play.
// It has a random stream of its own, so the game's stream is never touched.
#include "computer/swarm_model.h"
#include "core/random.h"
#include "match/game_state.h"

#include <cstdint>
#include <string>

enum class ComputerLevel { easy, normal, hard };

// "easy", "normal" or "hard"; false for anything else.
bool parseComputerLevel(const std::string& name, ComputerLevel& level);

class ComputerPlayer {
public:
    // player: 0 or 1; seed: the match's seed, from which its own stream is drawn.
    ComputerPlayer(int player, ComputerLevel level, uint32_t seed);

    // Whether its key is held in the frame about to be played (frame is that
    // frame's frameCounter); game is the game as the frame finds it.
    bool keyFor(const GameState& game, int32_t frame);

    int player() const { return index; }

private:
    bool decide(const GameState& game, int32_t frame);
    int choosePlan(const GameState& game, int32_t frame);
    RivalPath rivalPath(const GameState& game, int32_t frame, bool holds) const;
    SwarmModel startOf(const GameState& game, int32_t frame, const RivalPath& rival) const;
    // Near the rival, hard replays a risky line of play with the followers'
    // jitter: which lines are risky, and in how many replays a line goes out.
    struct RiskReplays;
    void markRisky(const SwarmModel& start, const ModelEvents* lines, const double* scores, bool* risky,
                   RiskReplays& risk);
    int replaysLost(const GameState& game, int32_t frame, int plan, RiskReplays& risk) const;
    // Every plan against the rival path: its score, and what its line of play brought about.
    void tryEveryPlan(const SwarmModel& start, const RivalPath& rival, double* scores, ModelEvents* lines) const;
    // One plan against the rival path: its score.
    double tryPlan(const SwarmModel& start, const RivalPath& rival, int plan) const;

    int index;
    ComputerLevel level;
    RandomStream random;
    int plan = 0;
    int planAge = 1000;    // frames played since the plan was chosen; none chosen yet
    int winnerFrames = 0;  // frames of the winner screen so far
    // Keys decided but not yet pressed, for a player who reacts late.
    static constexpr int delayLimit = 16;
    bool pending[delayLimit] = {};
};
