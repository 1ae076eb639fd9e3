#pragma once
// A Mote's position and velocity as one comparable value, for tables of cases.
#include "core/mote.h"

#include <array>
#include <cstdint>

using Motion = std::array<int32_t, 4>;  // x, y, vx, vy

inline Mote moteAt(const Motion& motion)
{
    Mote mote;
    mote.x = motion[0];
    mote.y = motion[1];
    mote.vx = motion[2];
    mote.vy = motion[3];
    return mote;
}

inline Motion motionOf(const Mote& f)
{
    return {f.x, f.y, f.vx, f.vy};
}
