#pragma once
#include <cstdint>

// Frames since start-up, across matches; never reset. Signed, and wraps past 2^31 - 1.
extern int32_t frameCounter;

// The tick count taken at the start of the current frame; only the pacing wait reads it.
extern uint32_t frameStart;

// Advances frameCounter by one, wrapping through unsigned arithmetic.
void advanceFrameCounter();
