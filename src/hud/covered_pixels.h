#pragma once
// A rectangle of the screen kept aside while something is drawn over it for one
// flip, and put back afterwards.
#include <cstdint>
#include <vector>

// Pixels from (x, y), width by height, all on the screen.
struct ScreenArea {
    int x, y, width, height;
};

class CoveredPixels {
public:
    // Keeps a copy of the area; without an open screen, nothing.
    void save(const ScreenArea& area);
    // Writes the copy back where it came from; then holds nothing.
    void restore();

private:
    ScreenArea saved{0, 0, 0, 0};
    std::vector<uint32_t> pixels;
};
