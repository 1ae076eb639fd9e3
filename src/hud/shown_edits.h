#pragma once
// What is drawn over the game's screen for one flip only (the overlay, the
// palette, the head markers, the result screen, notices) and put back exactly
// right after it, so that the game's own screen, its trace and its recording
// are the same as without them.
#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels from (x, y), width by height.
struct ScreenArea {
    int x, y, width, height;
};

// Paints the part of the area that lies on the screen in one colour (a panel, a box).
void fillArea(const ScreenArea& area, uint32_t colour);

class ShownEdits {
public:
    // Keeps a copy of the part of the area that lies on the screen; the caller
    // then draws over it freely. Without an open screen, nothing.
    void save(const ScreenArea& area);
    // When every pixel of the screen holds `from` (the winner screen), they all
    // become `to` and true is returned; otherwise the screen is left as it was.
    // Only as the first edit before a restore: it is put back last.
    bool recolourWholeScreen(uint32_t from, uint32_t to);
    // Puts everything back, the newest edit first; then holds nothing.
    void restore();
    bool empty() const { return areas.empty() && !wholeScreen; }

private:
    struct SavedArea {
        ScreenArea area;
        size_t first;  // where its pixels start in `pixels`
    };
    std::vector<SavedArea> areas;
    std::vector<uint32_t> pixels;
    bool wholeScreen = false;
    uint32_t wholeScreenColour = 0;  // what the whole screen held before
};
