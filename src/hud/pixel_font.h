#pragma once
// Decimal numbers in a built-in font of 3 by 5 pixel digits, each font pixel
// drawn as a square of `scale` screen pixels.
#include <cstdint>

constexpr int digitColumns = 3;
constexpr int digitRows = 5;

// Whether font pixel (column, row) of a digit (0 to 9) is lit.
bool digitPixel(int digit, int column, int row);

// Screen pixels from one digit's left edge to the next one's at this scale.
constexpr int digitAdvance(int scale)
{
    return (digitColumns + 1) * scale;
}

// Draws value with its first digit's top left at (x, y), no leading zeros;
// returns how many digits were drawn.
int drawNumber(int x, int y, uint32_t value, int scale, uint32_t colour);
