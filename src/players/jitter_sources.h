#pragma once
// Where the motion rules take their jitter from: the game's random stream, or
// none at all. The computer player's look-ahead brings a small generator of its
// own (ModelJitter). Each source gives a bit (0 or 1) and a difference of two
// bits (-1, 0 or 1), drawn in that order.
#include "core/random.h"

// The game's stream: every value a draw, in the order the rules ask for them.
struct GameJitter {
    int bit() { return randomBit(); }
    int difference() { return drawDifference(2); }
};

// No jitter: the rules as they move without it, drawing nothing.
struct NoJitter {
    static constexpr int bit() { return 0; }
    static constexpr int difference() { return 0; }
};
