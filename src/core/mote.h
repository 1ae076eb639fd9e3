#pragma once
#include "core/geometry.h"

#include <cstdint>

// A follower or a pickup: position and velocity in eighths of a pixel.
struct Mote {
    int32_t x = 0;
    int32_t y = 0;
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t kind = 0;  // pickups only: 1 mends, 0 recruits
};

// Followers and pickups turn back this many pixels from the screen's edges.
constexpr int moteEdgeMargin = 6;

// Whether a mote's pixel on one axis lies outside the margin.
constexpr bool outsideMoteMargin(int32_t position, int extent)
{
    const int32_t pixel = toPixels(position);
    return pixel < moteEdgeMargin || pixel + moteEdgeMargin >= extent;
}

// The step's velocity is taken back (its jitter stays) and the velocity turned
// around, each axis on its own. Inline: the look-ahead bounces thousands of motes a decision.
inline void bounceOffEdges(Mote& mote)
{
    if (outsideMoteMargin(mote.x, screenWidth)) {
        mote.x -= mote.vx;
        mote.vx = -mote.vx;
    }
    if (outsideMoteMargin(mote.y, screenHeight)) {
        mote.y -= mote.vy;
        mote.vy = -mote.vy;
    }
}
