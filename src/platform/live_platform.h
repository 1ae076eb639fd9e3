#pragma once
// The real keyboard, event queue, clock and flip, for the game in its window.
#include "platform/platform.h"

// With lowCpu the pacing wait sleeps through most of each frame instead of spinning.
Platform livePlatform(bool lowCpu);

// Online, the keyboard plays one side only: Space, 1 and Return are all that
// player's key, held in the input as `player`'s. Drains the events as readInput does.
FrameInput readLocalPlayer(int player);
