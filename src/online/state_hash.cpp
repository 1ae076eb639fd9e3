/*
 * Folds the frame number, match state, random stream, players with their followers, and pickups
 * into one FNV-1a value. That hash depends on order, so both machines must add the same fields in
 * the same sequence; a field added here changes every hash.
 */
#include "online/state_hash.h"

#include "core/fnv1a.h"
#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"

namespace {

void addMote(Fnv1a& hash, const Mote& mote)
{
    hash.addInt(mote.x);
    hash.addInt(mote.y);
    hash.addInt(mote.vx);
    hash.addInt(mote.vy);
    hash.addInt(mote.kind);
}

}  // namespace

uint64_t stateHash(const GameState& game)
{
    Fnv1a hash;
    hash.addInt(frameCounter);
    hash.addInt(static_cast<int32_t>(game.state));
    hash.addInt(game.winnerIndex);
    hash.addInt(channelMask.red | channelMask.green << 1 | channelMask.blue << 2);
    hash.addInt(sweepReversed);
    // The stream's next draws stand for its state: a copy, so the game's own stream is untouched.
    RandomStream ahead = gameRandom;
    for (int i = 0; i < 4; ++i)
        hash.addInt(ahead.next());
    for (int i = 0; game.players != nullptr && i < playerCount; ++i) {
        const Player& p = game.players[i];
        // The follower count goes in before the followers, so swarms of different sizes already
        // differ here. When there are no players, the loop is skipped and the rest is still
        // hashed.
        for (const int32_t field :
             {p.x, p.y, p.vx, p.vy, p.baseRadius, p.radius, p.radiusSpeed, static_cast<int32_t>(p.growing),
              p.damageLevel(), static_cast<int32_t>(p.charged), static_cast<int32_t>(p.alive), p.getFollowerCount()})
            hash.addInt(field);
        for (int32_t f = 0; f < p.getFollowerCount(); ++f)
            addMote(hash, p.follower(f));
    }
    for (int slot = 0; slot < PickupPool::slotsInPlay; ++slot)
        addMote(hash, game.pickups.slot(slot));
    return hash.value();
}
