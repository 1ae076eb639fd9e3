#include "gfx/erase.h"

#include "platform/video.h"

#include <algorithm>
#include <cwchar>

// Pixels are filled with wmemset, whose unit must be a whole 32-bit pixel.
static_assert(sizeof(wchar_t) == sizeof(uint32_t));

ChannelMask channelMask;

uint32_t eraseColour()
{
    // Read from the mask at every erase, so a new mask shows in the very next one.
    return mapColour(static_cast<uint8_t>(100 * channelMask.red), static_cast<uint8_t>(100 * channelMask.green),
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
    const auto fill = static_cast<wchar_t>(colour);
    if (left == 0 && right == screenWidth && screenRows.pitch == screenWidth * 4) {
        // Whole rows of a gapless surface: one run.
        std::wmemset(reinterpret_cast<wchar_t*>(screenRows.row(top)), fill,
                     static_cast<size_t>(bottom - top) * screenWidth);
        return;
    }
    for (int y = top; y < bottom; ++y)
        std::wmemset(reinterpret_cast<wchar_t*>(screenRows.row(y)) + left, fill, static_cast<size_t>(right - left));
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
