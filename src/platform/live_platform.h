#pragma once
// The real keyboard, event queue, clock and flip, for the game in its window.
#include "platform/platform.h"

// With lowCpu the pacing wait sleeps through most of each frame instead of spinning.
Platform livePlatform(bool lowCpu);
