/*
 * Holds the shared frame count; after 2147483647 comes -2147483648.
 */
#include "core/frame_counter.h"

int32_t frameCounter = 0;

void advanceFrameCounter()
{
    frameCounter = static_cast<int32_t>(static_cast<uint32_t>(frameCounter) + 1u);
}
