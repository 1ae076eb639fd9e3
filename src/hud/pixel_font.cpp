/*
 * Paints decimal numbers from a small bitmap table, splitting a value into digits and enlarging
 * each lit font pixel to a square.
 */
#include "hud/pixel_font.h"

#include "platform/video.h"

namespace {

// Each digit's five rows of three bits, top row first, leftmost pixel in the high bit.
constexpr uint8_t digitRowsOf[10][digitRows] = {
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
};

void drawDigit(int x, int y, int digit, int scale, uint32_t colour)
{
    for (int row = 0; row < digitRows; ++row)
        for (int column = 0; column < digitColumns; ++column)
            if (digitPixel(digit, column, row))
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        putPixel(screen, x + column * scale + dx, y + row * scale + dy, colour);
}

}  // namespace

bool digitPixel(int digit, int column, int row)
{
    // Column 0 is the high bit, hence the reversed shift: row 1 of digit 1 is 6, binary 110, so
    // columns 0 and 1 are lit.
    return ((digitRowsOf[digit][row] >> (digitColumns - 1 - column)) & 1) != 0;
}

int drawNumber(int x, int y, uint32_t value, int scale, uint32_t colour)
{
    // Ten places hold the largest 32-bit value, 4294967295.
    int digits[10];
    int count = 0;
    // Tested at the end so that 0 still yields one digit.
    do {
        digits[count++] = static_cast<int>(value % 10);
        value /= 10;
    } while (value != 0);
    // Digits were stored lowest first: 407 is kept as 7, 0, 4 and read backwards.
    for (int i = 0; i < count; ++i)
        drawDigit(x + i * digitAdvance(scale), y, digits[count - 1 - i], scale, colour);
    return count;
}
