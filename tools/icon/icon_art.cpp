#include "icon/icon_art.h"

#include "gfx/disc.h"
#include "platform/video.h"

namespace {

// The picture is laid out on a 48-pixel grid and scaled to the icon's size.
constexpr double grid = 48.0;

struct Spot {
    double x;
    double y;
};

constexpr Spot headCentre{30.0, 17.0};
constexpr double headRadius = 13.0;
// In the game the rim band is half of a resting head's radius; kept at every scale.
constexpr double headCoreRadius = headRadius / 2.0;
constexpr double followerRadius = 4.0;
// The swarm trails towards the lower left, as it does behind a roaming head.
constexpr Spot followerCentres[] = {
    {16.0, 30.0}, {8.0, 24.0}, {25.0, 37.0}, {10.0, 38.0}, {36.0, 38.0}, {19.0, 43.0},
};

}  // namespace

void drawIcon(int size)
{
    const double scale = size / grid;
    // A black square, painted row by row through the clipped primitive.
    const uint32_t black = mapColour(0, 0, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            putPixel(screen, x, y, black);

    // The first player's colours on an undamaged head: red rim, grey 200 core,
    // followers in the colour doubled.
    const uint32_t rim = mapColour(100, 0, 0);
    const uint32_t core = mapColour(200, 200, 200);
    const uint32_t follower = mapColour(200, 0, 0);
    for (const Spot& spot : followerCentres)
        drawDisc(spot.x * scale, spot.y * scale, followerRadius * scale, follower, follower);
    drawDisc(headCentre.x * scale, headCentre.y * scale, headRadius * scale, rim, rim);
    drawDisc(headCentre.x * scale, headCentre.y * scale, headCoreRadius * scale, core, core);
}
