/*
 * Keeps one player's state: copying, resetting, placing the head and changing the swarm. The
 * swarm's array has no spare room, so spawning, adding and removing each build a new block and
 * pass it to replaceSwarm, which sets pointer and count together. A reference obtained from
 * follower() dangles after any of these.
 */
#include "players/player.h"

#include "core/geometry.h"

#include <algorithm>
#include <utility>

Player::Player()
{
    reset();
}

Player::~Player() = default;

Player::Player(const Player& other)
{
    *this = other;
}

Player& Player::operator=(const Player& other)
{
    if (this == &other)
        return *this;
    x = other.x;
    y = other.y;
    vx = other.vx;
    vy = other.vy;
    // With equal counts the old block is reused; two empty swarms leave both pointers null and the
    // copy below moves nothing.
    if (followerCount != other.followerCount) {
        followers =
            other.followerCount > 0 ? std::make_unique<Mote[]>(static_cast<size_t>(other.followerCount)) : nullptr;
        followerCount = other.followerCount;
    }
    std::copy(other.followers.get(), other.followers.get() + other.followerCount, followers.get());
    baseRadius = other.baseRadius;
    radius = other.radius;
    radiusSpeed = other.radiusSpeed;
    growing = other.growing;
    colour = other.colour;
    damage = other.damage;
    charged = other.charged;
    alive = other.alive;
    key = other.key;
    tally = other.tally;
    return *this;
}

// Leaves the swarm and the key code as they were.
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
    tally = PlayTally{};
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
    // Rest and current radius are set alike, so the ring starts at its rest size; radiusSpeed and
    // growing are untouched.
    const int32_t eighths = pixels < 0 ? 0 : toEighths(pixels);
    radius = eighths;
    baseRadius = eighths;
}

void Player::replaceSwarm(std::unique_ptr<Mote[]> block, int32_t count)
{
    followers = std::move(block);
    followerCount = count;
}

namespace {

// A block of exactly count Motes; none for an empty swarm.
std::unique_ptr<Mote[]> newSwarm(int32_t count)
{
    return count > 0 ? std::make_unique<Mote[]>(static_cast<size_t>(count)) : nullptr;
}

}  // namespace

// Replaces the whole swarm rather than adding to it, with every new follower on the head's
// position. A negative count empties the swarm.
void Player::spawnFollowers(int32_t count)
{
    const int32_t n = std::max(count, 0);
    std::unique_ptr<Mote[]> block = newSwarm(n);
    for (int32_t i = 0; i < n; ++i) {
        block[i].x = x;
        block[i].y = y;
    }
    replaceSwarm(std::move(block), n);
}

void Player::addFollower(const Mote& mote)
{
    std::unique_ptr<Mote[]> block = newSwarm(followerCount + 1);
    std::copy(followers.get(), followers.get() + followerCount, block.get());
    // Copied before replaceSwarm frees the old block, so mote may refer to one of this player's
    // own followers.
    block[followerCount] = mote;
    replaceSwarm(std::move(block), followerCount + 1);
}

// Needs 0 <= index < followerCount. Order is kept: removing index 1 of 4 leaves old 0, 2 and 3 at
// 0, 1 and 2.
void Player::removeFollower(int32_t index)
{
    const int32_t n = followerCount - 1;
    std::unique_ptr<Mote[]> block = newSwarm(n);
    std::copy(followers.get(), followers.get() + index, block.get());
    std::copy(followers.get() + index + 1, followers.get() + followerCount, block.get() + index);
    replaceSwarm(std::move(block), n);
}

void Player::mend()
{
    mendDamage(damage);
}
