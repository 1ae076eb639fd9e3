#pragma once
// The screen's size and centre, and the unit of every position, velocity and
// radius: the eighth of a pixel.
#include <cstdint>

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;
constexpr int screenCentreX = screenWidth / 2;
constexpr int screenCentreY = screenHeight / 2;

// The pixel an eighths coordinate falls in: an arithmetic shift, so -1 is pixel -1.
constexpr int32_t toPixels(int32_t eighths)
{
    return eighths >> 3;
}

constexpr int32_t toEighths(int32_t pixels)
{
    return pixels * 8;
}
