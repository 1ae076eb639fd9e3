#pragma once
// One side of a match: a pulsing head ring and the swarm of followers that trails it.
#include "core/mote.h"
#include "players/jitter_sources.h"
#include "players/motion_rules.h"

#include <cstdint>
#include <memory>

// Two players to a match, index 0 on the left.
constexpr int playerCount = 2;

// What a player has done in its match, counted for whoever watches the play (its
// sounds); the rules never read it, and neither the trace nor the state hash holds it.
struct PlayTally {
    int32_t followersSpent = 0;  // followers spent on the rival's head, charged or not
    int32_t recruits = 0;        // white pickups collected
    int32_t mends = 0;           // pink pickups collected

    bool operator==(const PlayTally&) const = default;
};

// A head's position in eighths of a pixel.
struct HeadPosition {
    int32_t x;
    int32_t y;
};

class Player {
public:
    // Head position and velocity, eighths of a pixel (per frame).
    int32_t x = 0;
    int32_t y = 0;
    int32_t vx = 0;
    int32_t vy = 0;

private:
    // The swarm, in order of arrival; always exactly followerCount Motes, never spare room.
    std::unique_ptr<Mote[]> followers;
    int32_t followerCount = 0;

public:
    int32_t baseRadius = 0;   // rest radius of the ring, eighths
    int32_t radius = 0;       // current radius; the head is drawn and hit with it
    int32_t radiusSpeed = 0;  // change of radius per frame
    bool growing = true;
    uint32_t colour = 0;
    double damage = 0.0;   // out at 20; only ever changes by 2
    bool charged = false;  // takes no damage; drawn in flickering colours
    bool alive = true;
    uint8_t key = 0;  // key code of the player's one key
    PlayTally tally;

    Player();
    ~Player();
    // A copy owns a swarm of its own, exactly as many Motes again: a saved game
    // keeps its players this way. Assigning over a swarm of the same size reuses its block.
    Player(const Player& other);
    Player& operator=(const Player& other);

    void reset();
    int32_t getFollowerCount() const { return followerCount; }
    const Mote& follower(int32_t index) const { return followers[index]; }
    Mote& follower(int32_t index) { return followers[index]; }
    uint32_t getColour() const { return colour; }
    void setColour(uint32_t newColour) { colour = newColour; }
    HeadPosition headPosition() const { return {x, y}; }
    // The head as the motion rules move it.
    Head head() const { return {x, y, vx, vy, baseRadius, radius, radiusSpeed, growing}; }
    void setHead(const Head& moved);

    // Whole pixels; a negative coordinate leaves that axis of head and swarm alone.
    void placeAt(int32_t px, int32_t py);
    void setVelocity(int32_t newVx, int32_t newVy);
    // Whole pixels; a negative radius counts as 0.
    void setRadius(int32_t pixels);

    void spawnFollowers(int32_t count);
    void addFollower(const Mote& mote);
    void removeFollower(int32_t index);
    void mend();
    void charge() { charged = true; }
    int32_t damageLevel() const { return static_cast<int32_t>(damage); }

    // One frame of the head: step, bounce, speed limit, steering, pulse.
    void moveHead(bool keyHeld);

    // One frame of follower index; attract while the key is up. The jitter comes
    // from the game's stream unless the caller holds it still with NoJitter.
    template <class Jitter = GameJitter>
    void moveFollower(int32_t index, bool attract, Jitter jitter = Jitter{})
    {
        moveFollowerFrame(followers[index], x, y, attract, jitter);
    }
    // Spends follower index if it touches the rival's head.
    void engage(int32_t index, Player& rival);
    // A rival's follower touched this head.
    void takeHit(Player& attacker);

    // show false erases, true draws.
    void drawHead(bool show) const;
    void drawFollower(int32_t index, bool show) const;

private:
    // Releases the old block and takes over a new one of exactly count Motes.
    void replaceSwarm(std::unique_ptr<Mote[]> block, int32_t count);
};
