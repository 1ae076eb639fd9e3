#include "core/geometry.h"
#include "players/motion_rules.h"
#include "players/player.h"

void Player::engage(int32_t index, Player& rival)
{
    const Mote& f = followers[index];
    if (!touchesHead(toPixels(f.x), toPixels(f.y), toPixels(rival.x), toPixels(rival.y), hitReachOf(rival.radius)))
        return;
    removeFollower(index);
    ++tally.followersSpent;
    rival.takeHit(*this);
}

void Player::takeHit(Player& attacker)
{
    // A charged player shrugs the hit off, and the attacker mends nothing.
    if (charged)
        return;
    damage += hitDamage;
    attacker.mend();
}
