#include "gfx/screen.h"

#include <algorithm>

SDL_Surface* screen = nullptr;
ChannelMask channelMask;

uint32_t mapColour(uint8_t red, uint8_t green, uint8_t blue)
{
    return SDL_MapRGB(screen->format, red, green, blue);
}

uint32_t eraseColour()
{
    // Read from the mask at every erase, so a new mask shows in the very next one.
    return mapColour(static_cast<uint8_t>(100 * channelMask.red),
                     static_cast<uint8_t>(100 * channelMask.green),
                     static_cast<uint8_t>(100 * channelMask.blue));
}

namespace {

// Fills the part of a half-open rectangle that lies on the screen, row by row.
void fillClipped(int x0, int y0, int x1, int y1, uint32_t colour)
{
    const int left = std::max(x0, 0);
    const int right = std::min(x1, screenWidth);
    const int top = std::max(y0, 0);
    const int bottom = std::min(y1, screenHeight);
    if (left >= right || top >= bottom)
        return;
    auto* pixels = static_cast<uint8_t*>(screen->pixels);
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * screen->pitch);
        std::fill(row + left, row + right, colour);
    }
}

}  // namespace

void fillErase(int x0, int y0, int x1, int y1)
{
    fillClipped(x0, y0, x1, y1, eraseColour());
}

void paintScreen(uint32_t colour)
{
    fillClipped(0, 0, screenWidth, screenHeight, colour);
}
