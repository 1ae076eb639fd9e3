#include "gfx/icon_art.h"

#include "gfx/disc.h"
#include "platform/video.h"

#include <cstring>

namespace {

// The picture is laid out on a 48-pixel grid and scaled to the icon's size.
constexpr double grid = 48.0;

struct Spot {
    double x;
    double y;
};

// The two heads face each other across the diagonal, each with its swarm in its own corner.
constexpr Spot firstHead{15.0, 15.0};
constexpr Spot secondHead{33.0, 33.0};
constexpr double headRadius = 10.0;
// In the game the rim band is half of a resting head's radius; kept at every scale.
constexpr double headCoreRadius = headRadius / 2.0;
constexpr double followerRadius = 4.0;
constexpr Spot firstFollowers[] = {{33.0, 9.0}, {41.0, 15.0}, {26.0, 4.5}};
constexpr Spot secondFollowers[] = {{15.0, 39.0}, {7.0, 33.0}, {22.0, 43.5}};

// A colour the picture never uses marks the ground, which becomes transparent.
constexpr uint8_t groundRed = 255, groundGreen = 0, groundBlue = 255;

struct PlayerColours {
    uint8_t red;
    uint8_t green;
};

// A player's undamaged head: its colour at 100 for the rim, grey 200 for the core,
// followers in the colour doubled.
void drawPlayer(double scale, Spot head, const Spot (&followers)[3], PlayerColours colour)
{
    const uint32_t rim = mapColour(colour.red, colour.green, 0);
    const uint32_t core = mapColour(200, 200, 200);
    const uint32_t follower =
        mapColour(static_cast<uint8_t>(2 * colour.red), static_cast<uint8_t>(2 * colour.green), 0);
    for (const Spot& spot : followers)
        drawDisc(spot.x * scale, spot.y * scale, followerRadius * scale, follower, follower);
    drawDisc(head.x * scale, head.y * scale, headRadius * scale, rim, rim);
    drawDisc(head.x * scale, head.y * scale, headCoreRadius * scale, core, core);
}

}  // namespace

std::vector<uint8_t> iconPixels(int size)
{
    const uint32_t ground = mapColour(groundRed, groundGreen, groundBlue);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            putPixel(screen, x, y, ground);
    const double scale = size / grid;
    drawPlayer(scale, firstHead, firstFollowers, {100, 0});
    drawPlayer(scale, secondHead, secondFollowers, {0, 100});

    std::vector<uint8_t> rgba(4 * static_cast<size_t>(size) * size);
    std::vector<uint8_t> row(3 * static_cast<size_t>(screenWidth));
    for (int y = 0; y < size; ++y) {
        readScreenRow(y, row.data());
        for (int x = 0; x < size; ++x) {
            const uint8_t* rgb = &row[3 * static_cast<size_t>(x)];
            uint8_t* out = &rgba[4 * (static_cast<size_t>(y) * size + x)];
            const bool isGround = rgb[0] == groundRed && rgb[1] == groundGreen && rgb[2] == groundBlue;
            for (int c = 0; c < 3; ++c)
                out[c] = isGround ? 0 : rgb[c];
            out[3] = isGround ? 0 : 255;
        }
        // Back to the all-zero start of the screen.
        std::memset(screenRows.row(y), 0, static_cast<size_t>(size) * sizeof(uint32_t));
    }
    return rgba;
}
