#pragma once
// A cheap copy of the play for looking ahead: the heads, the swarms and the
// pickups moved as the rules move them, without drawing. The followers move
// without their jitter, or with a jitter drawn from a small generator of the
// model's own, so that a look-ahead never draws from the game's random stream.
#include "core/mote.h"
#include "match/game_state.h"
#include "players/motion_rules.h"

#include <cstdint>

// Followers beyond this many are left out of the look-ahead; a swarm that large is charged anyway.
constexpr int32_t modelFollowerLimit = 40;
constexpr int modelPickupLimit = 8;

struct ModelPlayer {
    Head head;
    bool charged = false;
    bool alive = false;
    int32_t damage = 0;
    int32_t followerCount = 0;
    Mote followers[modelFollowerLimit];
};

// The followers' jitter as a look-ahead may sample it: a jitter source for the
// motion rules (players/jitter_sources.h) that draws its bits from an xorshift
// generator of its own. Seeded with 0 it is off.
class ModelJitter {
public:
    explicit ModelJitter(uint32_t seed = 0) : state(seed) {}
    bool on() const { return state != 0; }
    int bit()
    {
        if (bitsLeft == 0) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            bits = state;
            bitsLeft = 32;
        }
        const int b = static_cast<int>(bits & 1);
        bits >>= 1;
        --bitsLeft;
        return b;
    }
    int difference()
    {
        const int first = bit();
        return first - bit();
    }

private:
    uint32_t state;
    uint32_t bits = 0;
    int bitsLeft = 0;
};

// The longest look-ahead the model plays.
constexpr int modelHorizonLimit = 40;

// The rival's side of a look-ahead, played once with the key it is expected to
// hold: its head and swarm, and the pickups' drift, do not depend on what the
// looking player does; only which followers are spent and which pickups are
// taken does, and each plan keeps that for itself.
struct RivalPath {
    int index = 0;  // the rival's player index
    int frames = 0;
    bool alive = false;
    bool charged = false;
    int32_t damage = 0;
    int32_t followerCount = 0;
    // The head (eighths of a pixel) before frame t's move at [t], after it at [t + 1].
    int32_t headX[modelHorizonLimit + 1] = {};
    int32_t headY[modelHorizonLimit + 1] = {};
    int32_t headReach[modelHorizonLimit + 1] = {};  // pixels within which a follower touches it
    // Each follower's pixel after frame t's move.
    int32_t followerX[modelHorizonLimit][modelFollowerLimit];
    int32_t followerY[modelHorizonLimit][modelFollowerLimit];
    // The pixels that the swarm spans after frame t's move, so that a head far
    // from every follower skips them all.
    int32_t swarmLeft[modelHorizonLimit];
    int32_t swarmRight[modelHorizonLimit];
    int32_t swarmTop[modelHorizonLimit];
    int32_t swarmBottom[modelHorizonLimit];

    // The pickups that a head might reach within the look-ahead: they drift the
    // same way whatever the looking player does, until one of the heads takes them.
    int pickupCount = 0;
    Mote pickups[modelHorizonLimit + 1][modelPickupLimit];  // at the start at [0], after frame t's move at [t + 1]
    uint8_t rivalCanTake[modelHorizonLimit];                // bit k: pickup k within the rival's reach after frame t

    // rival: player index; frame: the frameCounter of the first frame; held[t]:
    // its key in frame t; jitter: its followers' jitter, off unless seeded.
    static RivalPath play(const GameState& game, int rival, int32_t frame, int frames, const bool* held,
                          ModelJitter jitter = ModelJitter{});
};

// What the look-ahead brought about, for the player who looks ahead.
struct ModelEvents {
    int hitsDealt = 0;  // followers spent on the rival
    int hitsTaken = 0;  // rival followers that struck the looking player's head, not charged
    int recruits = 0;   // white pickups collected
    int mends = 0;      // pink pickups collected
};

// One line of play: the looking player moved with the keys of one plan, set
// against a rival path.
class SwarmModel {
public:
    ModelPlayer me;
    int meIndex = 0;
    // The rival as this line of play leaves it.
    bool rivalAlive = false;
    int32_t rivalDamage = 0;
    int32_t rivalLeft = 0;    // followers not yet spent
    uint64_t rivalSpent = 0;  // bit f: follower f of the path is spent
    // The rival path's pickups not yet taken, in the order the rules offer them.
    int pickupCount = 0;
    uint8_t pickupOrder[modelPickupLimit] = {};
    int32_t frame = 0;   // the frameCounter of the next frame the model plays
    int played = 0;      // frames played so far, the index into the rival path
    ModelJitter jitter;  // the looking player's followers', off unless seeded

    // The game as it stands for player me, with frame as the counter of the frame about to be played.
    static SwarmModel of(const GameState& game, int me, int32_t frame, const RivalPath& rival);

    // One frame of play with the looking player's key held or not; adds what happened to events.
    void step(const RivalPath& rival, bool held, ModelEvents& events);

    // Whether the line's end is settled: a player is out and the other can no
    // longer go out (a player is marked out on its own next turn, and strikes
    // in the meantime, so out by damage alone is not yet settled).
    bool settled() const;

    // The i-th pickup not yet taken, where it stands now.
    const Mote& pickup(const RivalPath& rival, int i) const { return rival.pickups[played][pickupOrder[i]]; }

private:
    void myTurn(const RivalPath& rival, bool keyHeld, ModelEvents& events);
    void rivalTurn(const RivalPath& rival, ModelEvents& events);
    void movePickups(const RivalPath& rival, ModelEvents& events);
};
