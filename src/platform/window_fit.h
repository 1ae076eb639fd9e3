#pragma once
// The size the window opens at: the largest whole or half scale of the game's
// 1024x768 screen that fits in the screen's usable area (the screen less its
// panels), never below a half.
#include "core/geometry.h"

// The scale in halves: 1 is half size, 2 the game's own size, 3 one and a half...
int fittingHalfScale(int usableWidth, int usableHeight);

struct WindowSize {
    int width, height;
    bool operator==(const WindowSize&) const = default;
};

constexpr WindowSize windowSizeAt(int halves)
{
    return WindowSize{screenWidth * halves / 2, screenHeight * halves / 2};
}
