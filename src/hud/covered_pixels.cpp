/*
 * Copies a rectangle of screen pixels into a buffer, packed row after row, and later writes it
 * back; the stored area also tells whether anything is held.
 */
#include "hud/covered_pixels.h"

#include "platform/video.h"

#include <algorithm>

void CoveredPixels::save(const ScreenArea& area)
{
    // Emptied first, so that without an open screen a later restore loops over zero rows.
    saved = ScreenArea{0, 0, 0, 0};
    if (screenRows.pixels == nullptr)
        return;
    saved = area;
    pixels.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int row = 0; row < area.height; ++row) {
        const uint32_t* from = screenRows.row(area.y + row) + area.x;
        std::copy(from, from + area.width, pixels.begin() + static_cast<std::ptrdiff_t>(row) * area.width);
    }
}

void CoveredPixels::restore()
{
    for (int row = 0; row < saved.height; ++row) {
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row) * saved.width;
        std::copy(from, from + saved.width, screenRows.row(saved.y + row) + saved.x);
    }
    saved = ScreenArea{0, 0, 0, 0};
}
