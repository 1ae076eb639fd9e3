#pragma once
// The live game: SDL's own keyboard, event queue, clock and flip behind the seam.
#include "shell/platform.h"

// With lowCpu the pacing wait sleeps through most of each frame instead of spinning.
Platform livePlatform(bool lowCpu);
