#include "gfx/disc.h"

#include "gfx/erase.h"
#include "platform/video.h"

#include <cmath>
#include <vector>

double ringDistance(double dx, double dy, double r)
{
    const double a = std::fabs(std::trunc(dx));
    const double b = std::fabs(std::trunc(dy));
    // Two divisions in this order: one division by 1.17 * r rounds differently.
    const double q = dx * dy / r / 1.17;
    const double c = std::fabs(std::trunc(q));
    return a + b - c;
}

namespace {

// One pixel of a disc: its offset from the centre, and whether it is in the rim band.
struct DiscPixel {
    int dx, dy;
    bool inRim;
};

// The pixels of a disc of radius r in drawing order, wherever its centre lies.
std::vector<DiscPixel> discShape(double r)
{
    std::vector<DiscPixel> shape;
    for (double i = -r; i < r; i += 1.0) {
        for (double j = -r; j < r; j += 1.0) {
            const double d = std::trunc(ringDistance(i, j, r));
            if (d > r)
                continue;
            const bool inRim = std::fabs(std::trunc(d - r)) < 5.0;
            shape.push_back({static_cast<int>(std::trunc(i)), static_cast<int>(std::trunc(j)), inRim});
        }
    }
    return shape;
}

// Heads, followers and pickups come in a handful of whole radii: each shape is
// worked out once instead of two divisions a pixel in every frame.
constexpr int largestKeptRadius = 64;

const std::vector<DiscPixel>* keptShape(double r)
{
    static std::vector<DiscPixel> shapes[largestKeptRadius + 1];
    static bool made[largestKeptRadius + 1] = {};
    if (!(r >= 1.0 && r <= largestKeptRadius) || r != std::trunc(r))
        return nullptr;
    const int radius = static_cast<int>(r);
    if (!made[radius]) {
        shapes[radius] = discShape(r);
        made[radius] = true;
    }
    return &shapes[radius];
}

}  // namespace

void drawDisc(double cx, double cy, double r, uint32_t rimColour, uint32_t fillColour)
{
    const int centreX = static_cast<int>(std::trunc(cx));
    const int centreY = static_cast<int>(std::trunc(cy));
    const std::vector<DiscPixel>* kept = keptShape(r);
    const std::vector<DiscPixel> made = kept == nullptr ? discShape(r) : std::vector<DiscPixel>{};
    for (const DiscPixel& pixel : kept != nullptr ? *kept : made)
        putPixel(screen, centreX + pixel.dx, centreY + pixel.dy, pixel.inRim ? rimColour : fillColour);
}
