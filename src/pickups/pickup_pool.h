#pragma once
// Pickups: discs that start at the centre, drift and bounce until a head comes
// within 37.5 pixels. A white one recruits a follower, a pink one mends 2 points.
#include "core/mote.h"
#include "players/jitter_sources.h"
#include "players/player.h"

#include <cstdint>

class PickupPool {
public:
    static constexpr int slotCount = 1000;
    static constexpr int slotsInPlay = 100;

    // Frees every slot (x = -1).
    void resetPickups();
    // Erases, moves, bounces, offers to the live heads and draws every live pickup.
    // Returns the number of slots that were live when the step began. The jitter
    // comes from the game's stream unless the caller holds it still with NoJitter.
    template <class Jitter = GameJitter>
    int updatePickups(Player players[playerCount], Jitter jitter = Jitter{});
    // May start a pickup in each free slot, taking one or two draws per slot.
    void spawnPickups(const Player players[playerCount], int liveCount);

    const Mote& slot(int index) const { return slots[index]; }
    Mote& slot(int index) { return slots[index]; }

private:
    // A slot is live while its x is 0 or more.
    Mote slots[slotCount];
};
