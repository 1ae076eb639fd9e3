#pragma once
// The video surface and the pixel-level primitives that every sprite, the
// background and the winner screen are painted with.
#include <SDL_video.h>

#include <cstdint>

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;

// The 1024x768x32 video surface, opened once at start-up and never released by the game.
extern SDL_Surface* screen;

// Three 0/1 flags that pick the hue of the background sweep and of every erase.
struct ChannelMask {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
extern ChannelMask channelMask;

// A pixel value in the screen's format; only the low 8 bits of each channel count.
uint32_t mapColour(uint8_t red, uint8_t green, uint8_t blue);

// Clipped to the fixed 1024x768 screen; pixels off it are skipped silently.
inline void putPixel(SDL_Surface* surface, int x, int y, uint32_t colour)
{
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(screenWidth) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(screenHeight))
        return;
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = colour;
}

// The colour sprites are erased in: 100 on each channel whose mask flag is set.
uint32_t eraseColour();

// Paints the half-open rectangle x0 <= x < x1, y0 <= y < y1 in eraseColour().
void fillErase(int x0, int y0, int x1, int y1);

// Paints every pixel of the screen in one colour (the winner screen).
void paintScreen(uint32_t colour);
