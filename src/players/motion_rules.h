#pragma once
// How heads, followers and pickups move, written once: the game's Player and
// PickupPool and the computer player's look-ahead both call these. They work on
// plain records (a Head, a Mote) and take the jitter from a source the caller
// chooses (players/jitter_sources.h), so the look-ahead never touches the game's
// random stream and the game keeps its order of draws.
#include "core/geometry.h"
#include "core/mote.h"
#include "gfx/field.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

constexpr int headEdgeMargin = 5;   // a head turns back this many pixels beyond its radius from the screen's edge
constexpr int32_t speedLimit = 30;  // eighths of a pixel a frame, on each axis
constexpr int roamingPeriod = 10;   // a free head looks for the bright field every this many frames
constexpr int hitReach = 5;         // pixels beyond the rival's radius, on each axis
constexpr int hitDamage = 2;        // what a hit deals, and what a mend takes off
// Roaming samples the field on a circle and nudges the head towards the brightest sample.
constexpr int roamingDirections = 16;
constexpr double fullTurn = 6.28;  // a little short of 2 pi: the samples due south, west and north sit 15 pixels out
constexpr double sampleDistance = 16.0;
constexpr double nudge = 5.0;

// A head ring: position and velocity in eighths of a pixel (per frame), and the
// pulse of its radius around baseRadius.
struct Head {
    int32_t x = 0;
    int32_t y = 0;
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t baseRadius = 0;
    int32_t radius = 0;
    int32_t radiusSpeed = 0;
    bool growing = true;
};

// Takes one unit off a component that is over the limit.
constexpr int32_t slowDown(int32_t v)
{
    if (v > speedLimit)
        return v - 1;
    if (v < -speedLimit)
        return v + 1;
    return v;
}

// One unit towards the target, none when level with it.
constexpr int32_t pullTowards(int32_t v, int32_t offset)
{
    if (offset > 0)
        return v - 1;
    if (offset < 0)
        return v + 1;
    return v;
}

// A step that ends inside the margin is taken back and the velocity turned around.
inline void bounceHeadAxis(int32_t& position, int32_t& velocity, int32_t radius, int extent)
{
    const int32_t pixel = toPixels(position);
    const int32_t pr = toPixels(radius);
    if (pixel < pr + headEdgeMargin || pixel + pr + headEdgeMargin >= extent) {
        position -= velocity;
        velocity = -velocity;
    }
}

// Step, bounce off the margin and the speed limit.
inline void stepHead(Head& head)
{
    head.x += head.vx;
    head.y += head.vy;
    bounceHeadAxis(head.x, head.vx, head.radius, screenWidth);
    bounceHeadAxis(head.y, head.vy, head.radius, screenHeight);
    head.vx = slowDown(head.vx);
    head.vy = slowDown(head.vy);
}

// With the key held each follower pulls the head one unit per axis towards itself.
inline void steerTowardsFollowers(Head& head, const Mote* followers, int32_t followerCount)
{
    for (int32_t i = 0; i < followerCount; ++i) {
        head.vx = pullTowards(head.vx, head.x - followers[i].x);
        head.vy = pullTowards(head.vy, head.y - followers[i].y);
    }
}

// The roaming samples around a head, in pixels, and the nudge towards each; the
// last nudge, for no bright sample, is the one at angle -6.28 / 16. Worked out
// once, with the very expressions the samples and nudges take one by one.
struct RoamingTable {
    static constexpr int noBrightSample = roamingDirections;
    int column[roamingDirections];
    int row[roamingDirections];
    double nudgeX[roamingDirections + 1];
    double nudgeY[roamingDirections + 1];
    RoamingTable()
    {
        for (double k = 0.0; k < roamingDirections; k += 1.0) {
            const double a = k * fullTurn / roamingDirections;
            const int i = static_cast<int>(k);
            column[i] = static_cast<int>(std::trunc(sampleDistance * std::cos(a)));
            row[i] = static_cast<int>(std::trunc(sampleDistance * std::sin(a)));
        }
        for (int k = -1; k < roamingDirections; ++k) {
            const double b = k * fullTurn / roamingDirections;
            const int i = k < 0 ? noBrightSample : k;
            nudgeX[i] = nudge * std::cos(b);
            nudgeY[i] = nudge * std::sin(b);
        }
    }
};
inline const RoamingTable roamingTable;

// As fieldSample, inline: the look-ahead roams thousands of times a decision. 0 off the screen.
inline int roamingSample(int column, int row)
{
    return column < 0 || column >= screenWidth || row < 0 || row >= screenHeight ? 0 : fieldMap.intensity(column, row);
}

// A nudge towards the brightest of the samples around the head; ties go to the
// first, and a sample of 0 never wins.
inline void roam(Head& head)
{
    const int px = toPixels(head.x);
    const int py = toPixels(head.y);
    int best = 0;
    int bestIndex = RoamingTable::noBrightSample;
    for (int k = 0; k < roamingDirections; ++k) {
        const int sample = roamingSample(px + roamingTable.column[k], py + roamingTable.row[k]);
        if (sample > best) {
            best = sample;
            bestIndex = k;
        }
    }
    // Summed in double precision, then truncated towards zero.
    head.vx = static_cast<int32_t>(std::trunc(head.vx + roamingTable.nudgeX[bestIndex]));
    head.vy = static_cast<int32_t>(std::trunc(head.vy + roamingTable.nudgeY[bestIndex]));
}

// A spring around baseRadius whose swing widens, restarted from rest below half
// or above twice the base.
inline void pulse(Head& head)
{
    if (head.radius > head.baseRadius)
        head.growing = false;
    if (head.radius < head.baseRadius)
        head.growing = true;
    if (head.radius > 2 * head.baseRadius) {
        head.growing = false;
        head.radiusSpeed = 0;
    }
    if (head.radius < head.baseRadius / 2) {
        head.growing = true;
        head.radiusSpeed = 0;
    }
    head.radiusSpeed += head.growing ? 1 : -1;
    head.radius += head.radiusSpeed;
}

// One frame of a head: step, bounce, speed limit, steering (towards the
// followers with the key held, roaming on every tenth frame without), pulse.
// frame is the frame's frameCounter.
inline void moveHeadFrame(Head& head, bool keyHeld, int32_t frame, const Mote* followers, int32_t followerCount)
{
    stepHead(head);
    if (keyHeld)
        steerTowardsFollowers(head, followers, followerCount);
    else if (frame % roamingPeriod == 0)
        roam(head);
    pulse(head);
}

// One frame of a follower of the head at (headX, headY): a step with a jitter of
// 0 or 1 that stays through a bounce, attraction while the key is up (one unit
// towards the head, one more while still heading away), then a speed jitter of
// -1, 0 or 1. Six draws from the jitter source, attracted or not.
template <class Jitter>
inline void moveFollowerFrame(Mote& f, int32_t headX, int32_t headY, bool attract, Jitter& jitter)
{
    const int32_t nudgeX = jitter.bit();
    f.x += f.vx + nudgeX;
    const int32_t nudgeY = jitter.bit();
    f.y += f.vy + nudgeY;
    bounceOffEdges(f);
    if (attract) {
        const int32_t dx = headX - f.x;
        const int32_t dy = headY - f.y;
        f.vx += dx > 0 ? 1 : dx < 0 ? -1 : 0;
        f.vy += dy > 0 ? 1 : dy < 0 ? -1 : 0;
        if ((dx > 0 && f.vx < 0) || (dx < 0 && f.vx > 0))
            f.vx += dx > 0 ? 1 : -1;
        if ((dy > 0 && f.vy < 0) || (dy < 0 && f.vy > 0))
            f.vy += dy > 0 ? 1 : -1;
    }
    f.vx += jitter.difference();
    f.vy += jitter.difference();
}

// One frame of a pickup's drift: a step with a jitter of -1, 0 or 1 on each axis,
// which moves the position only, then the bounce. Four draws from the jitter source.
template <class Jitter>
inline void driftPickup(Mote& p, Jitter& jitter)
{
    const int32_t jitterX = jitter.difference();
    p.x += p.vx + jitterX;
    const int32_t jitterY = jitter.difference();
    p.y += p.vy + jitterY;
    bounceOffEdges(p);
}

// Pixels within which, on each axis, a follower touches a head of this radius (eighths).
constexpr int32_t hitReachOf(int32_t radius)
{
    return toPixels(radius) + hitReach;
}

// A square test on pixels, corners included.
inline bool touchesHead(int32_t followerPx, int32_t followerPy, int32_t headPx, int32_t headPy, int32_t reach)
{
    return std::abs(followerPx - headPx) < reach && std::abs(followerPy - headPy) < reach;
}

// A mend takes hitDamage off a player with damage; the game counts damage in a
// double, the look-ahead in whole points.
template <class Damage>
constexpr void mendDamage(Damage& damage)
{
    if (damage > 0)
        damage -= hitDamage;
}
