#pragma once
// The game's icon: a first player's head ring trailed by a few of its followers,
// painted with the game's own primitives.

constexpr int smallestIcon = 16;
constexpr int largestIcon = 768;  // the icon is painted on the screen, which is 768 pixels high

// Paints a size x size icon into the top-left corner of the screen; nothing else is touched.
// size runs from smallestIcon to largestIcon.
void drawIcon(int size);
