/*
 * Keeps copies of screen pixels that are about to be drawn over, and writes them back afterwards.
 * Saved rectangles share one pixel store, each remembering where its own pixels begin, while a
 * recolour of the whole screen needs only the old colour. The order matters: the whole-screen
 * change comes first and is undone last, and the rectangles are undone from newest to oldest.
 */
#include "hud/shown_edits.h"

#include "core/geometry.h"
#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// The part of the area that lies on the screen; empty when none does.
ScreenArea onScreen(const ScreenArea& area)
{
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    // A negative size counts as zero. An area at x -4 of width 10 keeps columns 0 to 5, so its
    // width becomes 6.
    const int right = std::min(area.x + std::max(area.width, 0), screenWidth);
    const int bottom = std::min(area.y + std::max(area.height, 0), screenHeight);
    if (right <= left || bottom <= top)
        return ScreenArea{0, 0, 0, 0};
    return ScreenArea{left, top, right - left, bottom - top};
}

void fillRow(uint32_t* row, uint32_t colour, size_t count)
{
    std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(colour), count);
}

}  // namespace

void fillArea(const ScreenArea& area, uint32_t colour)
{
    const ScreenArea clipped = onScreen(area);
    if (screenRows.pixels == nullptr)
        return;
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y)
        fillRow(screenRows.row(y) + clipped.x, colour, static_cast<size_t>(clipped.width));
}

void ShownEdits::save(const ScreenArea& area)
{
    const ScreenArea clipped = onScreen(area);
    if (screenRows.pixels == nullptr || clipped.width == 0)
        return;
    // The offset is taken before the pixels are added: after a first area of 10 by 14, the next
    // one starts at 140.
    areas.push_back(SavedArea{clipped, pixels.size()});
    for (int row = 0; row < clipped.height; ++row) {
        const uint32_t* from = screenRows.row(clipped.y + row) + clipped.x;
        pixels.insert(pixels.end(), from, from + clipped.width);
    }
}

bool ShownEdits::recolourWholeScreen(uint32_t from, uint32_t to)
{
    // Areas saved earlier would be overwritten by the whole-screen fill that ends restore, so any
    // pending edit rules this out.
    if (screenRows.pixels == nullptr || !empty())
        return false;
    // fillRow writes through wmemset, which fills whole wchar_t units; a pixel must be exactly
    // that size.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    // Each row is compared with a row of the colour whole, which the C library does many bytes at a time.
    uint32_t wanted[screenWidth];
    fillRow(wanted, from, screenWidth);
    for (int y = 0; y < screenHeight; ++y) {
        uint32_t* row = screenRows.row(y);
        // A picture that differs in its first row is turned down after one comparison, with
        // nothing to undo.
        if (std::memcmp(row, wanted, sizeof wanted) != 0) {
            // Not the winner screen after all: the rows already changed go back.
            for (int done = 0; done < y; ++done)
                fillRow(screenRows.row(done), from, screenWidth);
            return false;
        }
        fillRow(row, to, screenWidth);
    }
    wholeScreen = true;
    wholeScreenColour = from;
    return true;
}

void ShownEdits::restore()
{
    // Where areas overlap, the later copy contains what was drawn after the earlier one; going
    // backwards lets the oldest pixels win.
    for (auto saved = areas.rbegin(); saved != areas.rend(); ++saved) {
        const ScreenArea& area = saved->area;
        for (int row = 0; row < area.height; ++row) {
            // Rows are stored without gaps at the clipped width, so row 2 of a 10-wide area begins
            // 20 entries after its first.
            const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(saved->first) +
                              static_cast<std::ptrdiff_t>(row) * area.width;
            std::copy(from, from + area.width, screenRows.row(area.y + row) + area.x);
        }
    }
    if (wholeScreen)
        for (int y = 0; y < screenHeight; ++y)
            fillRow(screenRows.row(y), wholeScreenColour, screenWidth);
    areas.clear();
    pixels.clear();
    wholeScreen = false;
}
