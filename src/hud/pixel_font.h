#pragma once
// The game's built-in fonts: decimal numbers in 3 by 5 pixel digits (the status
// overlay), and text in 5 by 7 pixel capitals (the result screen, the title
// screen, notices), each font pixel drawn as a square of `scale` screen pixels.
#include <cstdint>
#include <string>
#include <string_view>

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

constexpr int glyphColumns = 5;
constexpr int glyphRows = 7;

// Screen pixels from one character's left edge to the next one's at this scale.
constexpr int glyphAdvance(int scale)
{
    return (glyphColumns + 1) * scale;
}

// Whether font pixel (column, row) of a character is lit. Small letters are drawn
// as capitals; a character the font lacks is drawn as '?'.
bool glyphPixel(char character, int column, int row);

// The text with its small letters made capitals, as the font draws them: for text that is
// shown and also compared or stored ("RETURN" for the key named "return").
std::string capitals(std::string_view text);

// The width of the text's pixels at this scale, without the gap after the last character.
int textWidth(std::string_view text, int scale);

// Draws the text with its first character's top left at (x, y); pixels off the screen are skipped.
void drawText(int x, int y, std::string_view text, int scale, uint32_t colour);
