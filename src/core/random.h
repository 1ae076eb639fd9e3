#pragma once
// The one source of the game's random values, 0 to 32767: rand() % 32768, so a
// seed plays the same game wherever rand() yields the same sequence. The shapes
// of draw that recur are named here once; each keeps its order of draws.
#include "core/channel_mask.h"

int drawRandom();

// 0 or 1.
int randomBit();

// The first draw % range minus the second draw % range, drawn in that order:
// from -(range - 1) to range - 1.
int drawDifference(int range);

// Three random bits, red first, then green, then blue.
ChannelMask randomChannelMask();
