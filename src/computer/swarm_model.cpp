#include "computer/swarm_model.h"

#include "core/geometry.h"
#include "gfx/field.h"
#include "match/match.h"
#include "players/motion_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t collectReach = 300;
constexpr int64_t collectReachSquared = collectReach * collectReach;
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
            const double a = k * fullTurn / 16;
            column[k] = static_cast<int>(std::trunc(sampleDistance * std::cos(a)));
            row[k] = static_cast<int>(std::trunc(sampleDistance * std::sin(a)));
        }
        for (int k = -1; k < 16; ++k) {
            const double b = k * fullTurn / 16;
            nudgeX[k < 0 ? 16 : k] = nudge * std::cos(b);
            nudgeY[k < 0 ? 16 : k] = nudge * std::sin(b);
        }
    }
};
const RoamTable roamTable;

// As fieldSample, inline: 0 off the screen.
inline int sampleField(int x, int y)
{
    return x < 0 || x >= screenWidth || y < 0 || y >= screenHeight ? 0 : fieldMap.intensity(x, y);
}

// The head's frame as the rules play it (frame: that frame's frameCounter).
void stepHead(ModelPlayer& p, bool keyHeld, int32_t frame)
{
    p.x += p.vx;
    p.y += p.vy;
    const int32_t pr = toPixels(p.radius);
    const int32_t px = toPixels(p.x);
    if (px < pr + edgeMargin || px + pr + edgeMargin >= screenWidth) {
        p.x -= p.vx;
        p.vx = -p.vx;
    }
    const int32_t py = toPixels(p.y);
    if (py < pr + edgeMargin || py + pr + edgeMargin >= screenHeight) {
        p.y -= p.vy;
        p.vy = -p.vy;
    }
    p.vx = slowDown(p.vx);
    p.vy = slowDown(p.vy);
    if (keyHeld) {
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
            if (sample > best) {
                best = sample;
                bestIndex = k;
            }
        }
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
    p.radiusSpeed += p.growing ? 1 : -1;
    p.radius += p.radiusSpeed;
}

// As bounceOffEdges, inline: the look-ahead moves thousands of motes per decision.
constexpr int32_t moteLow = toEighths(6);
constexpr int32_t moteRight = toEighths(screenWidth - 6);
constexpr int32_t moteBottom = toEighths(screenHeight - 6);

inline void bounce(Mote& f)
{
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
    if ((dx > 0 && f.vx < 0) || (dx < 0 && f.vx > 0))
        f.vx += dx > 0 ? 1 : -1;
    if ((dy > 0 && f.vy < 0) || (dy < 0 && f.vy > 0))
        f.vy += dy > 0 ? 1 : -1;
}

// A follower's frame with its jitter, drawn where the rules draw it: the nudge
// joins the step (and stays through a bounce), the speed change comes last.
inline void moveJittered(const ModelPlayer& p, Mote& f, bool attract, ModelJitter& jitter)
{
    const int32_t nudgeX = jitter.bit();
    const int32_t nudgeY = jitter.bit();
    f.x += nudgeX;
    f.y += nudgeY;
    moveFollower(p, f, attract);
    f.vx += jitter.difference();
    f.vy += jitter.difference();
}

inline int32_t reachOf(int32_t radius)
{
    return toPixels(radius) + hitReach;
}

inline bool touches(int32_t fpx, int32_t fpy, int32_t hpx, int32_t hpy, int32_t reach)
{
    return std::abs(fpx - hpx) < reach && std::abs(fpy - hpy) < reach;
}

// A follower touches a head only within reach on both axes, so a head that far
// from the whole swarm of frame t is touched by none of it.
inline bool swarmWithinReach(const RivalPath& rival, int t, int32_t hx, int32_t hy, int32_t reach)
{
    return hx - rival.swarmRight[t] < reach && rival.swarmLeft[t] - hx < reach && hy - rival.swarmBottom[t] < reach &&
           rival.swarmTop[t] - hy < reach;
}

void removeFollower(ModelPlayer& p, int32_t index)
{
    for (int32_t i = index; i + 1 < p.followerCount; ++i)
        p.followers[i] = p.followers[i + 1];
    --p.followerCount;
}

void mend(int32_t& damage)
{
    if (damage > 0)
        damage -= 2;
}

// A player as the model holds it: the head, its ring and up to modelFollowerLimit followers.
ModelPlayer modelOf(const Player& from)
{
    ModelPlayer to;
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
    to.followerCount = from.getFollowerCount() < modelFollowerLimit ? from.getFollowerCount() : modelFollowerLimit;
    for (int32_t f = 0; f < to.followerCount; ++f)
        to.followers[f] = from.follower(f);
    return to;
}

}  // namespace

RivalPath RivalPath::play(const GameState& game, int rival, int32_t frame, int frames, const bool* held,
                          ModelJitter jitter)
{
    RivalPath path;
    path.index = rival;
    path.frames = frames < modelHorizonLimit ? frames : modelHorizonLimit;
    if (game.players == nullptr)
        return path;
    ModelPlayer p = modelOf(game.players[rival]);
    path.alive = p.alive;
    path.charged = p.charged;
    path.damage = p.damage;
    path.followerCount = p.followerCount;
    path.headX[0] = p.x;
    path.headY[0] = p.y;
    path.headReach[0] = reachOf(p.radius);
    const bool jittered = jitter.on();
    for (int t = 0; t < path.frames; ++t) {
        stepHead(p, held[t], frame + t);
        path.headX[t + 1] = p.x;
        path.headY[t + 1] = p.y;
        path.headReach[t + 1] = reachOf(p.radius);
        int32_t left = screenWidth;
        int32_t right = -screenWidth;
        int32_t top = screenHeight;
        int32_t bottom = -screenHeight;
        for (int32_t f = 0; f < p.followerCount; ++f) {
            if (jittered)
                moveJittered(p, p.followers[f], !held[t], jitter);
            else
                moveFollower(p, p.followers[f], !held[t]);
            const int32_t fx = toPixels(p.followers[f].x);
            const int32_t fy = toPixels(p.followers[f].y);
            path.followerX[t][f] = fx;
            path.followerY[t][f] = fy;
            left = std::min(left, fx);
            right = std::max(right, fx);
            top = std::min(top, fy);
            bottom = std::max(bottom, fy);
        }
        path.swarmLeft[t] = left;
        path.swarmRight[t] = right;
        path.swarmTop[t] = top;
        path.swarmBottom[t] = bottom;
    }
    // Only pickups that a head might reach within a look-ahead.
    const Player& looking = game.players[1 - rival];
    const Player& other = game.players[rival];
    for (int s = 0; s < PickupPool::slotsInPlay && path.pickupCount < modelPickupLimit; ++s) {
        const Mote& pickup = game.pickups.slot(s);
        const bool nearMe = looking.alive && std::abs(looking.x - pickup.x) < pickupInterest &&
                            std::abs(looking.y - pickup.y) < pickupInterest;
        const bool nearRival = other.alive && std::abs(other.x - pickup.x) < pickupInterest &&
                               std::abs(other.y - pickup.y) < pickupInterest;
        if (pickup.x >= 0 && (nearMe || nearRival))
            path.pickups[0][path.pickupCount++] = pickup;
    }
    for (int t = 0; t < path.frames; ++t) {
        uint8_t canTake = 0;
        for (int k = 0; k < path.pickupCount; ++k) {
            Mote& pickup = path.pickups[t + 1][k];
            pickup = path.pickups[t][k];
            pickup.x += pickup.vx;
            pickup.y += pickup.vy;
            bounce(pickup);
            const int64_t ox = path.headX[t + 1] - pickup.x;
            const int64_t oy = path.headY[t + 1] - pickup.y;
            if (ox * ox + oy * oy < collectReachSquared)
                canTake |= static_cast<uint8_t>(1u << k);
        }
        path.rivalCanTake[t] = canTake;
    }
    return path;
}

SwarmModel SwarmModel::of(const GameState& game, int me, int32_t nextFrame, const RivalPath& rival)
{
    SwarmModel model;
    model.frame = nextFrame;
    model.meIndex = me;
    model.rivalAlive = rival.alive;
    model.rivalDamage = rival.damage;
    model.rivalLeft = rival.followerCount;
    if (game.players == nullptr)
        return model;
    model.me = modelOf(game.players[me]);
    model.pickupCount = rival.pickupCount;
    for (int k = 0; k < rival.pickupCount; ++k)
        model.pickupOrder[k] = static_cast<uint8_t>(k);
    return model;
}

void SwarmModel::step(const RivalPath& rival, bool held, ModelEvents& events)
{
    // Player 0 takes its turn first in every frame.
    if (meIndex == 0) {
        myTurn(rival, held, events);
        rivalTurn(rival, events);
    } else {
        rivalTurn(rival, events);
        myTurn(rival, held, events);
    }
    movePickups(rival, events);
    ++frame;
    ++played;
}

bool SwarmModel::settled() const
{
    const bool meGoingOut = me.damage >= outDamage || me.followerCount == 0;
    const bool rivalGoingOut = rivalDamage >= outDamage || rivalLeft == 0;
    return (!me.alive && (!rivalAlive || !rivalGoingOut)) || (!rivalAlive && !meGoingOut);
}

void SwarmModel::myTurn(const RivalPath& rival, bool keyHeld, ModelEvents& events)
{
    if (!me.alive)
        return;
    ModelPlayer& p = me;
    stepHead(p, keyHeld, frame);
    // The rival's head as it stands during this turn: moved already when it plays first.
    const int at = meIndex == 0 ? played : played + 1;
    const int32_t rx = toPixels(rival.headX[at]);
    const int32_t ry = toPixels(rival.headY[at]);
    const int32_t reach = rival.headReach[at];
    const bool jittered = jitter.on();
    for (int32_t f = 0; f < p.followerCount; ++f) {
        if (jittered)
            moveJittered(p, p.followers[f], !keyHeld, jitter);
        else
            moveFollower(p, p.followers[f], !keyHeld);
        if (rivalAlive && touches(toPixels(p.followers[f].x), toPixels(p.followers[f].y), rx, ry, reach)) {
            removeFollower(p, f);
            ++events.hitsDealt;
            if (!rival.charged) {
                rivalDamage += 2;
                mend(p.damage);
            }
        }
    }
    if (p.damage >= outDamage)
        p.followerCount = 0;
    if (p.followerCount == 0)
        p.alive = false;
}

void SwarmModel::rivalTurn(const RivalPath& rival, ModelEvents& events)
{
    if (!rivalAlive)
        return;
    const int32_t hx = toPixels(me.x);
    const int32_t hy = toPixels(me.y);
    const int32_t reach = reachOf(me.radius);
    if (me.alive && rival.followerCount > 0 && swarmWithinReach(rival, played, hx, hy, reach)) {
        for (int32_t f = 0; f < rival.followerCount; ++f) {
            if ((rivalSpent >> f & 1) != 0 ||
                !touches(rival.followerX[played][f], rival.followerY[played][f], hx, hy, reach))
                continue;
            rivalSpent |= uint64_t{1} << f;
            --rivalLeft;
            if (!me.charged) {
                me.damage += 2;
                ++events.hitsTaken;
                mend(rivalDamage);
            }
        }
    }
    if (rivalDamage >= outDamage || rivalLeft == 0)
        rivalAlive = false;
}

void SwarmModel::movePickups(const RivalPath& rival, ModelEvents& events)
{
    // The pickups have moved along the rival path already: this frame's move is at played + 1.
    const Mote* moved = rival.pickups[played + 1];
    const uint8_t rivalCanTake = rivalAlive ? rival.rivalCanTake[played] : 0;
    for (int i = 0; i < pickupCount;) {
        const int k = pickupOrder[i];
        const Mote& pickup = moved[k];
        const int64_t mx = me.x - pickup.x;
        const int64_t my = me.y - pickup.y;
        // Most pickups are far off on one axis at least, which settles it without squaring.
        const bool mine = me.alive && std::abs(mx) < collectReach && std::abs(my) < collectReach &&
                          mx * mx + my * my < collectReachSquared;
        const bool theirs = (rivalCanTake >> k & 1) != 0;
        // On a tie the lower index collects.
        const bool toMe = mine && (!theirs || meIndex == 0);
        if (!mine && !theirs) {
            ++i;
            continue;
        }
        if (toMe && pickup.kind != 0) {
            mend(me.damage);
            ++events.mends;
        } else if (toMe) {
            ++events.recruits;
            if (me.followerCount < modelFollowerLimit)
                me.followers[me.followerCount++] = pickup;
        } else if (pickup.kind != 0) {
            mend(rivalDamage);
        }
        pickupOrder[i] = pickupOrder[--pickupCount];
    }
}
