/*
 * Moves a copy of the head by the shared motion rules, which only read the swarm, then stores all
 * its fields back.
 */
#include "core/frame_counter.h"
#include "players/motion_rules.h"
#include "players/player.h"

void Player::setHead(const Head& moved)
{
    x = moved.x;
    y = moved.y;
    vx = moved.vx;
    vy = moved.vy;
    baseRadius = moved.baseRadius;
    radius = moved.radius;
    radiusSpeed = moved.radiusSpeed;
    growing = moved.growing;
}

void Player::moveHead(bool keyHeld)
{
    Head moved = head();
    moveHeadFrame(moved, keyHeld, frameCounter, followers.get(), followerCount);
    setHead(moved);
}
