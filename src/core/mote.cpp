/*
 * Turns motes back at the screen's edges, judging each axis by itself.
 */
#include "core/mote.h"

#include "core/geometry.h"

namespace {

constexpr int edgeMargin = 6;

bool outsideMargin(int32_t position, int extent)
{
    // Across 1024 pixels, 6 to 1017 are inside; 5 and 1018 are not.
    const int32_t pixel = toPixels(position);
    return pixel < edgeMargin || pixel + edgeMargin >= extent;
}

}  // namespace

void bounceOffEdges(Mote& mote)
{
    if (outsideMargin(mote.x, screenWidth)) {
        mote.x -= mote.vx;
        mote.vx = -mote.vx;
    }
    if (outsideMargin(mote.y, screenHeight)) {
        mote.y -= mote.vy;
        mote.vy = -mote.vy;
    }
}
