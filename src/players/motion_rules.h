#pragma once
// The numbers and small steps of how heads move and followers hit, shared by the
// rules and by the computer player's model of them.
#include <cstdint>

constexpr int edgeMargin = 5;       // a head turns back this many pixels from the screen's edge
constexpr int32_t speedLimit = 30;  // eighths of a pixel a frame, on each axis
constexpr int roamingPeriod = 10;   // a free head looks for the bright field every this many frames
constexpr int hitReach = 5;         // pixels beyond the rival's radius, on each axis
// Roaming samples the field on a circle and nudges the head towards the brightest sample.
constexpr double fullTurn = 6.28;  // a little short of 2 pi: the samples due south, west and north sit 15 pixels out
constexpr double sampleDistance = 16.0;
constexpr double nudge = 5.0;

// Takes one unit off a component that is over the limit.
inline int32_t slowDown(int32_t v)
{
    if (v > speedLimit)
        return v - 1;
    if (v < -speedLimit)
        return v + 1;
    return v;
}

// One unit towards the target, none when level with it.
inline int32_t pullTowards(int32_t v, int32_t offset)
{
    if (offset > 0)
        return v - 1;
    if (offset < 0)
        return v + 1;
    return v;
}
