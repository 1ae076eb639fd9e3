/*
 * A simplified copy of the match that the computer player can run ahead to score a plan.
 * SwarmModel::of copies the heads, followers and nearby pickups out of the real game, and step
 * then advances the copy by one frame: each living player's turn in order, then the pickups, then
 * the frame number. The game itself is only read. Results come back in the players' fields and in
 * the event counts, which add up over steps.
 */
#include "opponent/swarm_model.h"

#include "core/geometry.h"
#include "gfx/field.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int headMargin = 5;
constexpr int32_t speedLimit = 30;
constexpr int roamingPeriod = 10;
constexpr int hitReach = 5;
constexpr int outDamage = 20;
// Measured in the units of the positions, not in pixels, and squared to spare a square root.
constexpr int64_t collectReachSquared = 300 * 300;
// How far from a head, on each axis, a pickup is worth following: 256 pixels.
constexpr int32_t pickupInterest = toEighths(256);

// The roaming samples around a head, in pixels, and the nudge towards each (the
// last entry, for no bright sample, sits at index 16).
struct RoamTable {
    int column[16];
    int row[16];
    double nudgeX[17];
    double nudgeY[17];
    RoamTable()
    {
        for (int k = 0; k < 16; ++k) {
            const double a = k * 6.28 / 16;
            column[k] = static_cast<int>(std::trunc(16.0 * std::cos(a)));
            row[k] = static_cast<int>(std::trunc(16.0 * std::sin(a)));
        }
        // Starting at -1 fills entry 16 with the angle just before the first sample, about (4.62,
        // -1.91), so a head that sees nothing bright is still nudged.
        for (int k = -1; k < 16; ++k) {
            const double b = k * 6.28 / 16;
            nudgeX[k < 0 ? 16 : k] = 5.0 * std::cos(b);
            nudgeY[k < 0 ? 16 : k] = 5.0 * std::sin(b);
        }
    }
};
const RoamTable roamTable;

// As fieldSample, inline: 0 off the screen.
inline int sampleField(int x, int y)
{
    return x < 0 || x >= screenWidth || y < 0 || y >= screenHeight ? 0 : fieldMap.intensity(x, y);
}

int32_t slowDown(int32_t v)
{
    // Speed above the limit wears off by one a frame instead of being cut: 35 becomes 34, and
    // anything from -30 to 30 is left alone.
    return v > speedLimit ? v - 1 : v < -speedLimit ? v + 1 : v;
}

int32_t pullTowards(int32_t v, int32_t offset)
{
    // The offset is head minus follower, so a positive one means the follower lies on the lower
    // side and the speed must fall.
    return offset > 0 ? v - 1 : offset < 0 ? v + 1 : v;
}

void moveHead(ModelPlayer& p, bool keyHeld, int32_t frame)
{
    p.x += p.vx;
    p.y += p.vy;
    const int32_t pr = toPixels(p.radius);
    const int32_t px = toPixels(p.x);
    if (px < pr + headMargin || px + pr + headMargin >= screenWidth) {
        // The step is taken back before the speed is reversed, so the head does not stay beyond
        // the margin and turn round again next frame.
        p.x -= p.vx;
        p.vx = -p.vx;
    }
    const int32_t py = toPixels(p.y);
    if (py < pr + headMargin || py + pr + headMargin >= screenHeight) {
        p.y -= p.vy;
        p.vy = -p.vy;
    }
    p.vx = slowDown(p.vx);
    p.vy = slowDown(p.vy);
    if (keyHeld) {
        // Every follower pulls by one unit on each axis, so a swarm of 12 all to the right adds 12
        // to vx in a frame. The new speed moves the head from the next frame on.
        for (int32_t i = 0; i < p.followerCount; ++i) {
            p.vx = pullTowards(p.vx, p.x - p.followers[i].x);
            p.vy = pullTowards(p.vy, p.y - p.followers[i].y);
        }
    } else if (frame % roamingPeriod == 0) {
        const int32_t cx = toPixels(p.x);
        const int32_t cy = toPixels(p.y);
        int best = 0;
        int bestIndex = 16;
        for (int k = 0; k < 16; ++k) {
            const int sample = sampleField(cx + roamTable.column[k], cy + roamTable.row[k]);
            // Strictly brighter, so the first of equal samples wins, and all-dark surroundings
            // leave index 16.
            if (sample > best) {
                best = sample;
                bestIndex = k;
            }
        }
        // The sum is truncated towards zero, not the nudge alone: -3 with a nudge of 4.62 gives 1.
        p.vx = static_cast<int32_t>(std::trunc(p.vx + roamTable.nudgeX[bestIndex]));
        p.vy = static_cast<int32_t>(std::trunc(p.vy + roamTable.nudgeY[bestIndex]));
    }
    // The pulse of the ring, which sets how near a follower must come to hit it.
    if (p.radius > p.baseRadius)
        p.growing = false;
    if (p.radius < p.baseRadius)
        p.growing = true;
    if (p.radius > 2 * p.baseRadius) {
        p.growing = false;
        p.radiusSpeed = 0;
    }
    if (p.radius < p.baseRadius / 2) {
        p.growing = true;
        p.radiusSpeed = 0;
    }
    // The speed changes by one a frame towards the base radius, so the ring swings past it and
    // back. Beyond double or below half, the speed was just set to 0: with a base of 80, a radius
    // of 161 gets speed -1 and becomes 160.
    p.radiusSpeed += p.growing ? 1 : -1;
    p.radius += p.radiusSpeed;
}

// As bounceOffEdges, inline: the look-ahead moves thousands of motes per decision.
constexpr int32_t moteLow = toEighths(6);
constexpr int32_t moteRight = toEighths(screenWidth - 6);
constexpr int32_t moteBottom = toEighths(screenHeight - 6);

inline void bounce(Mote& f)
{
    // Expects the mote to have just moved by its speed, since undoing that step is what brings it
    // back inside.
    if (f.x < moteLow || f.x >= moteRight) {
        f.x -= f.vx;
        f.vx = -f.vx;
    }
    if (f.y < moteLow || f.y >= moteBottom) {
        f.y -= f.vy;
        f.vy = -f.vy;
    }
}

// A follower's frame without its jitter.
inline void moveFollower(const ModelPlayer& p, Mote& f, bool attract)
{
    f.x += f.vx;
    f.y += f.vy;
    bounce(f);
    if (!attract)
        return;
    const int32_t dx = p.x - f.x;
    const int32_t dy = p.y - f.y;
    f.vx += dx > 0 ? 1 : dx < 0 ? -1 : 0;
    f.vy += dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // A follower still heading away from its head gets a second unit, so it turns round sooner:
    // with the head to the right, a vx of -4 becomes -3 and then -2, while -1 becomes 0 and stops
    // there.
    if ((dx > 0 && f.vx < 0) || (dx < 0 && f.vx > 0))
        f.vx += dx > 0 ? 1 : -1;
    if ((dy > 0 && f.vy < 0) || (dy < 0 && f.vy > 0))
        f.vy += dy > 0 ? 1 : -1;
}

inline bool touches(const Mote& f, const ModelPlayer& rival)
{
    // The test is a square around the head, not a circle, and grows and shrinks with the pulsing
    // ring.
    const int32_t reach = toPixels(rival.radius) + hitReach;
    return std::abs(toPixels(f.x) - toPixels(rival.x)) < reach && std::abs(toPixels(f.y) - toPixels(rival.y)) < reach;
}

void removeFollower(ModelPlayer& p, int32_t index)
{
    for (int32_t i = index; i + 1 < p.followerCount; ++i)
        p.followers[i] = p.followers[i + 1];
    --p.followerCount;
}

void mend(ModelPlayer& p)
{
    if (p.damage > 0)
        p.damage -= 2;
}

}  // namespace

SwarmModel SwarmModel::of(const GameState& game, int32_t nextFrame)
{
    SwarmModel model;
    model.frame = nextFrame;
    if (game.players == nullptr)
        return model;
    for (int i = 0; i < playerCount; ++i) {
        const Player& from = game.players[i];
        ModelPlayer& to = model.players[i];
        to.x = from.x;
        to.y = from.y;
        to.vx = from.vx;
        to.vy = from.vy;
        to.baseRadius = from.baseRadius;
        to.radius = from.radius;
        to.radiusSpeed = from.radiusSpeed;
        to.growing = from.growing;
        to.charged = from.charged;
        to.alive = from.alive;
        to.damage = from.damageLevel();
        // Followers past the model's limit are left out, which keeps the copy inside its fixed
        // array.
        to.followerCount = from.getFollowerCount() < modelFollowerLimit ? from.getFollowerCount() : modelFollowerLimit;
        for (int32_t f = 0; f < to.followerCount; ++f)
            to.followers[f] = from.follower(f);
    }
    // Only pickups that a head might reach within a look-ahead.
    for (int s = 0; s < PickupPool::slotsInPlay && model.pickupCount < modelPickupLimit; ++s) {
        const Mote& pickup = game.pickups.slot(s);
        bool near = false;
        for (const ModelPlayer& p : model.players) {
            near = near ||
                   (p.alive && std::abs(p.x - pickup.x) < pickupInterest && std::abs(p.y - pickup.y) < pickupInterest);
        }
        // Slots with a negative x are skipped. Being near one living head is enough, and the loop
        // ends once the model's list is full.
        if (pickup.x >= 0 && near)
            model.pickups[model.pickupCount++] = pickup;
    }
    return model;
}

void SwarmModel::step(const bool held[playerCount], ModelEvents& events)
{
    // The order counts: the second player's turn already sees the first one's new position and the
    // damage it dealt in this step.
    for (int i = 0; i < playerCount; ++i) {
        if (players[i].alive)
            turn(i, held[i], events);
    }
    movePickups(events);
    ++frame;
}

void SwarmModel::turn(int index, bool keyHeld, ModelEvents& events)
{
    ModelPlayer& p = players[index];
    ModelPlayer& rival = players[1 - index];
    moveHead(p, keyHeld, frame);
    for (int32_t f = 0; f < p.followerCount; ++f) {
        moveFollower(p, p.followers[f], !keyHeld);
        if (rival.alive && touches(p.followers[f], rival)) {
            removeFollower(p, f);
            ++events.hitsDealt[index];
            // A hit costs the follower either way, but a charged rival takes no damage and the
            // attacker is not mended.
            if (!rival.charged) {
                rival.damage += 2;
                mend(p);
            }
        }
    }
    // Damage is judged in a player's own turn, after its followers have moved, so a player brought
    // to the limit by its rival still acts once more. Losing the swarm is what puts a player out,
    // whether through damage or by spending the last follower.
    if (p.damage >= outDamage)
        p.followerCount = 0;
    if (p.followerCount == 0)
        p.alive = false;
}

void SwarmModel::movePickups(ModelEvents& events)
{
    for (int k = 0; k < pickupCount;) {
        Mote& pickup = pickups[k];
        pickup.x += pickup.vx;
        pickup.y += pickup.vy;
        bounce(pickup);
        int collector = -1;
        // The first player in index order gets a pickup that both heads could reach.
        for (int i = 0; i < playerCount && collector < 0; ++i) {
            const ModelPlayer& p = players[i];
            const int64_t dx = p.x - pickup.x;
            const int64_t dy = p.y - pickup.y;
            if (p.alive && dx * dx + dy * dy < collectReachSquared)
                collector = i;
        }
        if (collector < 0) {
            ++k;
            continue;
        }
        ModelPlayer& p = players[collector];
        if (pickup.kind != 0) {
            mend(p);
            ++events.mends[collector];
        } else {
            ++events.recruits[collector];
            // A full swarm takes no more followers, yet the pickup is still used up and counted as
            // a recruit.
            if (p.followerCount < modelFollowerLimit)
                p.followers[p.followerCount++] = pickup;
        }
        // The last pickup fills the gap, and k stays put so that this one gets its own move next.
        // The collected pickup was copied before being overwritten here, as the reference points
        // into this slot.
        pickups[k] = pickups[--pickupCount];
    }
}
