/*
 * Climbs by half steps until the next would overflow either side: 1920x1080 gives 2, since 3 needs
 * 1536x1152.
 */
#include "platform/window_fit.h"

int fittingHalfScale(int usableWidth, int usableHeight)
{
    int halves = 1;
    while (windowSizeAt(halves + 1).width <= usableWidth && windowSizeAt(halves + 1).height <= usableHeight)
        ++halves;
    return halves;
}
