#pragma once
// A cheap copy of the play for looking ahead: the heads, the swarms and the
// pickups moved as the rules move them, without drawing and without the jitter,
// so that a look-ahead never draws from the game's random stream.
#include "core/mote.h"
#include "match/game_state.h"

#include <cstdint>

// Followers beyond this many are left out of the look-ahead; a swarm that large is charged anyway.
constexpr int32_t modelFollowerLimit = 40;
constexpr int modelPickupLimit = 8;

struct ModelPlayer {
    int32_t x = 0;
    int32_t y = 0;
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t baseRadius = 0;
    int32_t radius = 0;
    int32_t radiusSpeed = 0;
    bool growing = true;
    bool charged = false;
    bool alive = false;
    int32_t damage = 0;
    int32_t followerCount = 0;
    Mote followers[modelFollowerLimit];
};

// What one frame of the model brought about, for the player who looks ahead.
struct ModelEvents {
    int hitsDealt[playerCount] = {};  // followers of each player spent on the rival
    int recruits[playerCount] = {};   // white pickups collected
    int mends[playerCount] = {};      // pink pickups collected
};

class SwarmModel {
public:
    ModelPlayer players[playerCount];
    int pickupCount = 0;
    Mote pickups[modelPickupLimit];
    int32_t frame = 0;  // the frameCounter of the next frame the model plays

    // The game as it stands, with frame as the counter of the frame about to be played.
    static SwarmModel of(const GameState& game, int32_t frame);

    // One frame of play with these keys held; adds what happened to events.
    void step(const bool held[playerCount], ModelEvents& events);

private:
    void turn(int index, bool keyHeld, ModelEvents& events);
    void movePickups(ModelEvents& events);
};
