#include "players/player.h"
#include "core/geometry.h"

#include <algorithm>

Player::Player()
{
    reset();
}

Player::~Player()
{
    delete[] followers;
}

void Player::reset()
{
    x = 0;
    y = 0;
    vx = 0;
    vy = 0;
    baseRadius = 0;
    radius = 0;
    radiusSpeed = 0;
    colour = 0;
    damage = 0.0;
    growing = true;
    charged = false;
    alive = true;
}

void Player::placeAt(int32_t px, int32_t py)
{
    // The swarm travels with the head, axis by axis.
    if (px >= 0) {
        x = toEighths(px);
        for (int32_t i = 0; i < followerCount; ++i)
            followers[i].x = x;
    }
    if (py >= 0) {
        y = toEighths(py);
        for (int32_t i = 0; i < followerCount; ++i)
            followers[i].y = y;
    }
}

void Player::setVelocity(int32_t newVx, int32_t newVy)
{
    vx = newVx;
    vy = newVy;
}

void Player::setRadius(int32_t pixels)
{
    const int32_t eighths = pixels < 0 ? 0 : toEighths(pixels);
    radius = eighths;
    baseRadius = eighths;
}

void Player::replaceSwarm(Mote* block, int32_t count)
{
    delete[] followers;
    followers = block;
    followerCount = count;
}

void Player::spawnFollowers(int32_t count)
{
    const int32_t n = std::max(count, 0);
    Mote* block = n > 0 ? new Mote[n] : nullptr;
    for (int32_t i = 0; i < n; ++i) {
        block[i].x = x;
        block[i].y = y;
    }
    replaceSwarm(block, n);
}

void Player::addFollower(const Mote& mote)
{
    Mote* block = new Mote[followerCount + 1];
    std::copy(followers, followers + followerCount, block);
    block[followerCount] = mote;
    replaceSwarm(block, followerCount + 1);
}

void Player::removeFollower(int32_t index)
{
    const int32_t n = followerCount - 1;
    Mote* block = n > 0 ? new Mote[n] : nullptr;
    std::copy(followers, followers + index, block);
    std::copy(followers + index + 1, followers + followerCount, block + index);
    replaceSwarm(block, n);
}

void Player::mend()
{
    if (damage > 0.0)
        damage -= 2.0;
}
