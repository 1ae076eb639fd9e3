#pragma once
// The game's icon: both players' head rings, each with a few of its followers,
// painted with the game's own primitives on a transparent ground. The menu's
// icons (ringmote-icon, at build time) and the window's icon are the same picture.
#include <cstdint>
#include <vector>

constexpr int smallestIcon = 16;
constexpr int largestIcon = 768;  // the icon is painted on the screen, which is 768 pixels high
constexpr int windowIconSize = 64;

// The size x size icon as RGBA bytes, row by row; the ground is transparent (alpha 0),
// every painted pixel opaque. It is painted in the top-left corner of the open screen,
// which is left all zero again, as the screen starts. size runs from smallestIcon to largestIcon.
std::vector<uint8_t> iconPixels(int size);
