#pragma once
#include <cstdint>

// A follower or a pickup: position and velocity in eighths of a pixel.
struct Mote {
    int32_t x = 0;
    int32_t y = 0;
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t kind = 0;  // pickups only: 1 mends, 0 recruits
};

// Followers and pickups bounce off a margin 6 pixels inside the screen's edges:
// the step's velocity is taken back (its jitter stays) and the velocity turned around.
void bounceOffEdges(Mote& mote);
