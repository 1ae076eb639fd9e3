/*
 * Keeps the drifting pickups in a fixed array of slots, where x alone says whether a slot is live.
 * updatePickups erases, moves, offers and redraws the live ones and returns a count, the figure
 * spawnPickups weighs against its limit when it fills free slots. Positions are in eighths of a
 * pixel, turned into pixels for erasing and drawing.
 */
#include "pickups/pickup_pool.h"

#include "core/geometry.h"
#include "core/random.h"
#include "gfx/disc.h"
#include "gfx/erase.h"
#include "platform/video.h"
#include "players/motion_rules.h"
#include "players/player.h"

namespace {

// Freeing a slot must store exactly this value: spawnPickups tests for equality, while
// updatePickups skips any negative x.
constexpr int32_t freeSlot = -1;
constexpr int32_t startX = toEighths(screenCentreX);
constexpr int32_t startY = toEighths(screenCentreY);
constexpr int64_t collectDistanceSquared = 300 * 300;  // 37.5 pixels, whatever the head's radius
constexpr int pickupRadius = 3;
constexpr int eraseHalf = 4;
constexpr int frequentChance = 3000;
constexpr int frequentLimit = 20;  // followers of both players plus live pickups
constexpr int rareChance = 20000;

// A start speed runs from -29 to 29.
constexpr int startSpeedRange = 30;

// Offers the pickup to the live heads, index 0 first; true when one took it.
bool offerToPlayers(const Mote& pickup, Player players[playerCount])
{
    for (int i = 0; i < playerCount; ++i) {
        Player& player = players[i];
        if (!player.alive)
            continue;
        const HeadPosition head = player.headPosition();
        // Widened first, so that large distances do not overflow 32 bits when squared. With dx 180
        // and dy 240 the sum is 90000, exactly the limit, and the pickup is not taken.
        const int64_t dx = static_cast<int64_t>(head.x) - pickup.x;
        const int64_t dy = static_cast<int64_t>(head.y) - pickup.y;
        if (dx * dx + dy * dy >= collectDistanceSquared)
            continue;
        if (pickup.kind != 0) {
            player.mend();
            ++player.tally.mends;
        } else {
            player.addFollower(pickup);
            ++player.tally.recruits;
        }
        return true;
    }
    return false;
}

}  // namespace

void PickupPool::resetPickups()
{
    for (Mote& p : slots) {
        p.x = freeSlot;
        p.y = freeSlot;
        p.vx = freeSlot;
        p.vy = freeSlot;
    }
}

template <class Jitter>
int PickupPool::updatePickups(Player players[playerCount], Jitter jitter)
{
    int liveCount = 0;
    for (int i = 0; i < slotsInPlay; ++i) {
        Mote& p = slots[i];
        if (p.x < 0)
            continue;
        ++liveCount;
        // Must come before the drift, while p still holds the place where the disc was last drawn.
        fillErase(toPixels(p.x) - eraseHalf, toPixels(p.y) - eraseHalf, toPixels(p.x) + eraseHalf,
                  toPixels(p.y) + eraseHalf);

        driftPickup(p, jitter);

        // A pickup that jitters from 0 to -1 frees its slot without being offered or drawn.
        if (p.x < 0)
            continue;
        if (offerToPlayers(p, players)) {
            p.x = freeSlot;
            continue;
        }
        const uint32_t colour = p.kind != 0 ? mapColour(255, 150, 150) : mapColour(255, 255, 255);
        drawDisc(toPixels(p.x), toPixels(p.y), pickupRadius, colour, colour);
    }
    return liveCount;
}

// The template's body is in this file, so a jitter type needs a line here to link from elsewhere.
template int PickupPool::updatePickups(Player[playerCount], GameJitter);
template int PickupPool::updatePickups(Player[playerCount], NoJitter);

void PickupPool::spawnPickups(const Player players[playerCount], int liveCount)
{
    for (int i = 0; i < slotsInPlay; ++i) {
        Mote& p = slots[i];
        const int total = players[0].getFollowerCount() + players[1].getFollowerCount();
        const bool isFree = p.x == freeSlot;
        // The draw stands first so that it is taken even for a live slot; behind the other tests
        // it would shift the later random numbers. 12 followers and 7 live pickups make 19, which
        // still passes.
        bool spawn = drawRandom() % frequentChance == 0 && total + liveCount < frequentLimit && isFree;
        // The rare chance ignores the limit, and a live slot takes this draw too.
        if (!spawn)
            spawn = drawRandom() % rareChance == 0 && isFree;
        if (!spawn)
            continue;
        p.x = startX;
        p.y = startY;
        p.vx = drawDifference(startSpeedRange);
        p.vy = drawDifference(startSpeedRange);
        p.kind = drawRandom() % 3 == 0 ? 1 : 0;
    }
}
