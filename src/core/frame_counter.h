#pragma once
#include <cstdint>

// Frames since start-up, across matches; never reset. Signed, and wraps past 2^31 - 1.
extern int32_t frameCounter;

// Advances frameCounter by one, wrapping through unsigned arithmetic.
void advanceFrameCounter();
