/*
 * Plays the rules forward a few frames so that many lines of play can be tried cheaply.
 * RivalPath::play runs first and stores, frame by frame, the rival's head, its followers' pixels
 * and the pickups' drift. SwarmModel::of then sets the looking player against that path, and step
 * moves it on by one frame, reading the path at the index played; the caller must not step past
 * the path's frames. Damage, spent followers and taken pickups are kept in the SwarmModel, so one
 * path serves several lines of play unchanged.
 */
#include "computer/swarm_model.h"

#include "core/geometry.h"
#include "match/match.h"
#include "players/jitter_sources.h"
#include "players/motion_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// In eighths of a pixel, so 37.5 pixels. Distances are compared squared and in 64 bits, which
// spares a square root and cannot overflow.
constexpr int64_t collectReach = 300;
constexpr int64_t collectReachSquared = collectReach * collectReach;
// How far from a head, on each axis, a pickup is worth following: 256 pixels.
constexpr int32_t pickupInterest = toEighths(256);

// A follower's frame: with the model's own jitter when it is on, else without any.
inline void moveFollower(const ModelPlayer& p, Mote& f, bool attract, bool jittered, ModelJitter& jitter)
{
    if (jittered) {
        moveFollowerFrame(f, p.head.x, p.head.y, attract, jitter);
    } else {
        NoJitter none;
        moveFollowerFrame(f, p.head.x, p.head.y, attract, none);
    }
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
    // Shifts the later followers down one place instead of moving the last one into the gap, so
    // the swarm keeps its order.
    for (int32_t i = index; i + 1 < p.followerCount; ++i)
        p.followers[i] = p.followers[i + 1];
    --p.followerCount;
}

// A player as the model holds it: the head, its ring and up to modelFollowerLimit followers.
ModelPlayer modelOf(const Player& from)
{
    ModelPlayer to;
    to.head = from.head();
    to.charged = from.charged;
    to.alive = from.alive;
    to.damage = from.damageLevel();
    // A larger swarm is cut to its first 40 followers. That keeps the copy within its array, and
    // every follower index within the 64 bits of rivalSpent.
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
    // Capped at the length of the path's arrays; held must have a key for each frame that remains.
    path.frames = frames < modelHorizonLimit ? frames : modelHorizonLimit;
    if (game.players == nullptr)
        return path;
    ModelPlayer p = modelOf(game.players[rival]);
    path.alive = p.alive;
    path.charged = p.charged;
    path.damage = p.damage;
    path.followerCount = p.followerCount;
    path.headX[0] = p.head.x;
    path.headY[0] = p.head.y;
    path.headReach[0] = hitReachOf(p.head.radius);
    const bool jittered = jitter.on();
    for (int t = 0; t < path.frames; ++t) {
        // The head moves before its swarm, so the followers below steer by where it stands after
        // this frame's move. They are attracted while the key is up, hence !held[t].
        moveHeadFrame(p.head, held[t], frame + t, p.followers, p.followerCount);
        path.headX[t + 1] = p.head.x;
        path.headY[t + 1] = p.head.y;
        path.headReach[t + 1] = hitReachOf(p.head.radius);
        // The span starts inside out, so that the first follower on the screen sets all four
        // sides. With no followers it stays that way, and rivalTurn tests followerCount before it
        // relies on the span.
        int32_t left = screenWidth;
        int32_t right = -screenWidth;
        int32_t top = screenHeight;
        int32_t bottom = -screenHeight;
        for (int32_t f = 0; f < p.followerCount; ++f) {
            moveFollower(p, p.followers[f], !held[t], jittered, jitter);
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
    // Slots with a negative x are passed over, and the search ends once eight pickups are kept, so
    // that each has a bit of its own in a uint8_t.
    for (int s = 0; s < PickupPool::slotsInPlay && path.pickupCount < modelPickupLimit; ++s) {
        const Mote& pickup = game.pickups.slot(s);
        const bool nearMe = looking.alive && std::abs(looking.x - pickup.x) < pickupInterest &&
                            std::abs(looking.y - pickup.y) < pickupInterest;
        const bool nearRival = other.alive && std::abs(other.x - pickup.x) < pickupInterest &&
                               std::abs(other.y - pickup.y) < pickupInterest;
        if (pickup.x >= 0 && (nearMe || nearRival))
            path.pickups[0][path.pickupCount++] = pickup;
    }
    // The pickups drift without their jitter.
    NoJitter none;
    // This needs the rival's head after every move, so it follows the loop above. Each frame's
    // pickups are copied from the frame before and then drifted. With pickups 0 and 2 in reach,
    // canTake is binary 101, or 5.
    for (int t = 0; t < path.frames; ++t) {
        uint8_t canTake = 0;
        for (int k = 0; k < path.pickupCount; ++k) {
            Mote& pickup = path.pickups[t + 1][k];
            pickup = path.pickups[t][k];
            driftPickup(pickup, none);
            const int64_t ox = path.headX[t + 1] - pickup.x;
            const int64_t oy = path.headY[t + 1] - pickup.y;
            if (ox * ox + oy * oy < collectReachSquared)
                canTake |= static_cast<uint8_t>(1u << k);
        }
        path.rivalCanTake[t] = canTake;
    }
    return path;
}

// The path must have been played from this same game and frame for the other player, as the model
// takes the rival's state and the pickups from it and not from game.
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
    // Pickups come after both turns, so a player marked out in this frame takes none. The counters
    // move on last, because movePickups still reads the path by this frame's played.
    movePickups(rival, events);
    ++frame;
    ++played;
}

bool SwarmModel::settled() const
{
    // Say the looking player is out while the rival is alive at outDamage: this is not settled
    // yet. The next step's rivalTurn marks the rival out, and then it is settled with both out.
    const bool meGoingOut = me.damage >= outDamage || me.followerCount == 0;
    const bool rivalGoingOut = rivalDamage >= outDamage || rivalLeft == 0;
    return (!me.alive && (!rivalAlive || !rivalGoingOut)) || (!rivalAlive && !meGoingOut);
}

void SwarmModel::myTurn(const RivalPath& rival, bool keyHeld, ModelEvents& events)
{
    if (!me.alive)
        return;
    ModelPlayer& p = me;
    moveHeadFrame(p.head, keyHeld, frame, p.followers, p.followerCount);
    // The rival's head as it stands during this turn: moved already when it plays first.
    const int at = meIndex == 0 ? played : played + 1;
    // In the first frame played is 0: player 0 meets the head at index 0, before its move, and
    // player 1 meets it at index 1, after it.
    const int32_t rx = toPixels(rival.headX[at]);
    const int32_t ry = toPixels(rival.headY[at]);
    const int32_t reach = rival.headReach[at];
    const bool jittered = jitter.on();
    for (int32_t f = 0; f < p.followerCount; ++f) {
        moveFollower(p, p.followers[f], !keyHeld, jittered, jitter);
        if (rivalAlive && touchesHead(toPixels(p.followers[f].x), toPixels(p.followers[f].y), rx, ry, reach)) {
            removeFollower(p, f);
            ++events.hitsDealt;
            // A charged rival takes no damage and gives no mending, but the follower is spent and
            // counted in hitsDealt all the same.
            if (!rival.charged) {
                rivalDamage += hitDamage;
                mendDamage(p.damage);
            }
        }
    }
    // Checked only after the swarm has struck, so a player at outDamage still gets this turn's
    // hits, and the mending they bring counts first.
    if (p.damage >= outDamage)
        p.followerCount = 0;
    if (p.followerCount == 0)
        p.alive = false;
}

void SwarmModel::rivalTurn(const RivalPath& rival, ModelEvents& events)
{
    if (!rivalAlive)
        return;
    const int32_t hx = toPixels(me.head.x);
    const int32_t hy = toPixels(me.head.y);
    const int32_t reach = hitReachOf(me.head.radius);
    if (me.alive && rival.followerCount > 0 && swarmWithinReach(rival, played, hx, hy, reach)) {
        for (int32_t f = 0; f < rival.followerCount; ++f) {
            // A spent follower still has its place on the shared path; its bit in rivalSpent keeps
            // it from striking again in this line of play.
            if ((rivalSpent >> f & 1) != 0 ||
                !touchesHead(rival.followerX[played][f], rival.followerY[played][f], hx, hy, reach))
                continue;
            // The one must be 64 bits wide, as f can reach 39.
            rivalSpent |= uint64_t{1} << f;
            --rivalLeft;
            if (!me.charged) {
                me.damage += hitDamage;
                ++events.hitsTaken;
                mendDamage(rivalDamage);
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
    // The path marks what the rival's head could reach without knowing whether this line of play
    // has put the rival out, so a rival that is out is given no bits.
    const uint8_t rivalCanTake = rivalAlive ? rival.rivalCanTake[played] : 0;
    for (int i = 0; i < pickupCount;) {
        const int k = pickupOrder[i];
        const Mote& pickup = moved[k];
        const int64_t mx = me.head.x - pickup.x;
        const int64_t my = me.head.y - pickup.y;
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
            mendDamage(me.damage);
            ++events.mends;
        } else if (toMe) {
            // Counted even when the swarm is full and the pickup cannot join it.
            ++events.recruits;
            if (me.followerCount < modelFollowerLimit)
                me.followers[me.followerCount++] = pickup;
        } else if (pickup.kind != 0) {
            // A recruit taken by the rival just leaves the list: the path's swarm is fixed and
            // cannot grow.
            mendDamage(rivalDamage);
        }
        // The last pickup fills the gap, and i stays put so that it is looked at next: from 0 1 2,
        // taking 0 leaves 2 1.
        pickupOrder[i] = pickupOrder[--pickupCount];
    }
}
