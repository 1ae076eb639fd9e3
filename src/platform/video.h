#pragma once
// The video surface and the two primitives that touch it, and the screen's
// start-up, flip and read-back. SDL stays behind this header: callers see the
// surface only as a pointer and its pixels as plain rows.
#include "core/geometry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct SDL_Surface;

// The 1024x768x32 video surface, opened once at start-up and never released by the game.
extern SDL_Surface* screen;

// The screen's pixel memory, noted when the screen opens so that painting needs no SDL call.
struct PixelRows {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next

    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch); }
};
extern PixelRows screenRows;

// A pixel value in the screen's format; only the low 8 bits of each channel count.
uint32_t mapColour(uint8_t red, uint8_t green, uint8_t blue);

// putPixel on a surface other than the screen.
void putPixelOnSurface(SDL_Surface* surface, int x, int y, uint32_t colour);

// Clipped to the fixed 1024x768 screen; pixels off it are skipped silently.
inline void putPixel(SDL_Surface* surface, int x, int y, uint32_t colour)
{
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(screenWidth) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(screenHeight))
        return;
    if (surface != screen) {
        putPixelOnSurface(surface, x, y, colour);
        return;
    }
    screenRows.row(y)[x] = colour;
}

// Starts SDL's video and audio and opens the captioned window, painted black. On
// failure prints "Unable to init SDL: ..." or "Unable to set video mode: ..." on
// report (the game's standard output) and exits with status 1. Every later exit
// passes the exit guard (exit_guard.h).
void openScreen(std::FILE* report = stdout);

// Gives the open window a size x size icon of RGBA bytes, row by row.
void setWindowIcon(int size, const uint8_t* rgba);

// The window's class (WM_CLASS) whatever the program's file is called: the menu
// entry's StartupWMClass, by which a desktop matches the window to the entry.
constexpr const char* windowClass = "ringmote";

// Shows what has been painted.
void flipScreen();

// The video driver SDL runs on ("dummy", "x11", ...); empty before start-up.
std::string videoDriverName();

// Counts the times the screen has been opened: a cache of mapped colours is stale when it changes.
uint32_t screenGeneration();

// The red, green and blue bytes of every pixel of screen row y, decoded from the
// screen's own format: rgb holds 3 * screenWidth bytes.
void readScreenRow(int y, uint8_t* rgb);
