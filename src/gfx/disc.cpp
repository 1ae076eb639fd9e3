#include "gfx/disc.h"

#include "gfx/erase.h"
#include "platform/video.h"

#include <cmath>

double ringDistance(double dx, double dy, double r)
{
    const double a = std::fabs(std::trunc(dx));
    const double b = std::fabs(std::trunc(dy));
    // Two divisions in this order: one division by 1.17 * r rounds differently.
    const double q = dx * dy / r / 1.17;
    const double c = std::fabs(std::trunc(q));
    return a + b - c;
}

void drawDisc(double cx, double cy, double r, uint32_t rimColour, uint32_t fillColour)
{
    const int centreX = static_cast<int>(std::trunc(cx));
    const int centreY = static_cast<int>(std::trunc(cy));
    for (double i = -r; i < r; i += 1.0) {
        const int px = centreX + static_cast<int>(std::trunc(i));
        if (px < 0 || px >= screenWidth)
            continue;
        for (double j = -r; j < r; j += 1.0) {
            const double d = std::trunc(ringDistance(i, j, r));
            if (d > r)
                continue;
            const int py = centreY + static_cast<int>(std::trunc(j));
            if (py < 0 || py >= screenHeight)
                continue;
            const bool inRim = std::fabs(std::trunc(d - r)) < 5.0;
            putPixel(screen, px, py, inRim ? rimColour : fillColour);
        }
    }
}
