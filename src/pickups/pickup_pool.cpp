#include "pickups/pickup_pool.h"

#include "gfx/disc.h"
#include "gfx/screen.h"
#include "players/player.h"
#include "shell/random.h"

namespace {

constexpr int32_t freeSlot = -1;
constexpr int32_t startX = 4096;  // the centre pixel (512, 384), in eighths
constexpr int32_t startY = 3072;
constexpr int64_t collectDistanceSquared = 300 * 300;  // 37.5 pixels, whatever the head's radius
constexpr int pickupRadius = 3;
constexpr int eraseHalf = 4;
constexpr int frequentChance = 3000;
constexpr int frequentLimit = 20;  // followers of both players plus live pickups
constexpr int rareChance = 20000;

// A value from -29 to 29: the first draw minus the second.
int32_t startSpeed()
{
    const int first = drawRandom() % 30;
    const int second = drawRandom() % 30;
    return first - second;
}

int32_t jitter()
{
    const int up = drawRandom() % 2;
    const int down = drawRandom() % 2;
    return up - down;
}

// Offers the pickup to the live heads, index 0 first; true when one took it.
bool offerToPlayers(const Mote& pickup, Player players[2])
{
    for (int i = 0; i < 2; ++i) {
        Player& player = players[i];
        if (!player.alive)
            continue;
        const HeadPosition head = player.headPosition();
        const int64_t dx = static_cast<int64_t>(head.x) - pickup.x;
        const int64_t dy = static_cast<int64_t>(head.y) - pickup.y;
        if (dx * dx + dy * dy >= collectDistanceSquared)
            continue;
        if (pickup.kind != 0)
            player.mend();
        else
            player.addFollower(pickup);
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

int PickupPool::updatePickups(Player players[2])
{
    int liveCount = 0;
    for (int i = 0; i < slotsInPlay; ++i) {
        Mote& p = slots[i];
        if (p.x < 0)
            continue;
        ++liveCount;
        fillErase((p.x >> 3) - eraseHalf, (p.y >> 3) - eraseHalf, (p.x >> 3) + eraseHalf, (p.y >> 3) + eraseHalf);

        // The jitter moves the position only.
        const int32_t jitterX = jitter();
        p.x += p.vx + jitterX;
        const int32_t jitterY = jitter();
        p.y += p.vy + jitterY;
        bounceOffEdges(p);

        // A pickup that jitters from 0 to -1 frees its slot without being offered or drawn.
        if (p.x < 0)
            continue;
        if (offerToPlayers(p, players)) {
            p.x = freeSlot;
            continue;
        }
        const uint32_t colour = p.kind != 0 ? mapColour(255, 150, 150) : mapColour(255, 255, 255);
        drawDisc(p.x >> 3, p.y >> 3, pickupRadius, colour, colour);
    }
    return liveCount;
}

void PickupPool::spawnPickups(const Player players[2], int liveCount)
{
    for (int i = 0; i < slotsInPlay; ++i) {
        Mote& p = slots[i];
        const int total = players[0].getFollowerCount() + players[1].getFollowerCount();
        const bool isFree = p.x == freeSlot;
        bool spawn = drawRandom() % frequentChance == 0 && total + liveCount < frequentLimit && isFree;
        if (!spawn)
            spawn = drawRandom() % rareChance == 0 && isFree;
        if (!spawn)
            continue;
        p.x = startX;
        p.y = startY;
        p.vx = startSpeed();
        p.vy = startSpeed();
        p.kind = drawRandom() % 3 == 0 ? 1 : 0;
    }
}
