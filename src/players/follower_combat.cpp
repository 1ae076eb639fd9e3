#include "core/geometry.h"
#include "core/random.h"
#include "players/motion_rules.h"
#include "players/player.h"

#include <cstdlib>

void Player::moveFollower(int32_t index, bool attract)
{
    Mote& f = followers[index];

    // The positional jitter is 0 or 1, never -1.
    const int b1 = randomBit();
    f.x += f.vx + b1;
    const int b2 = randomBit();
    f.y += f.vy + b2;

    bounceOffEdges(f);

    if (attract) {
        const int32_t dx = x - f.x;
        const int32_t dy = y - f.y;
        if (dx > 0)
            f.vx += 1;
        else if (dx < 0)
            f.vx -= 1;
        if (dy > 0)
            f.vy += 1;
        else if (dy < 0)
            f.vy -= 1;
        // Brake once more while still heading away from the head.
        if (dx > 0 && f.vx < 0)
            f.vx += 1;
        else if (dx < 0 && f.vx > 0)
            f.vx -= 1;
        if (dy > 0 && f.vy < 0)
            f.vy += 1;
        else if (dy < 0 && f.vy > 0)
            f.vy -= 1;
    }

    // Six draws per call, attracted or not.
    f.vx += drawDifference(2);
    f.vy += drawDifference(2);
}

void Player::engage(int32_t index, Player& rival)
{
    const Mote& f = followers[index];
    const int32_t reach = toPixels(rival.radius) + hitReach;
    // A square test, corners included.
    const bool hit =
        std::abs(toPixels(f.x) - toPixels(rival.x)) < reach && std::abs(toPixels(f.y) - toPixels(rival.y)) < reach;
    if (!hit)
        return;
    removeFollower(index);
    rival.takeHit(*this);
}

void Player::takeHit(Player& attacker)
{
    // A charged player shrugs the hit off, and the attacker mends nothing.
    if (charged)
        return;
    damage += 2.0;
    attacker.mend();
}
