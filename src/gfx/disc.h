#pragma once
// The distance metric behind every disc and the background field, and the disc painter.
#include <cstdint>

// |trunc(dx)| + |trunc(dy)| - |trunc(dx * dy / r / 1.17)|: within 1.5 per cent of the
// true distance on the circle of radius r, without a square root. r must not be 0.
double ringDistance(double dx, double dy, double r);

// A near-circular disc of radius r around (cx, cy): a rim band 5 units wide in
// rimColour, the core in fillColour. Offsets run from -r to r - 1 on each axis.
void drawDisc(double cx, double cy, double r, uint32_t rimColour, uint32_t fillColour);
