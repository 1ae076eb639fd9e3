#pragma once
// Erasing: every sprite is erased in one colour, set by the channel mask, and
// the winner screen fills the whole screen.
#include "core/channel_mask.h"

#include <cstdint>

// The hue of the background sweep and of every erase; drawn afresh at every
// match start and every 256 frames.
extern ChannelMask channelMask;

// The colour sprites are erased in: 100 on each channel whose mask flag is set.
uint32_t eraseColour();

// Paints the half-open rectangle x0 <= x < x1, y0 <= y < y1 in eraseColour().
void fillErase(int x0, int y0, int x1, int y1);

// Paints every pixel of the screen in one colour (the winner screen).
void paintScreen(uint32_t colour);
