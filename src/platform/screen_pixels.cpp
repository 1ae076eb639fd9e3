// The screen's pixels as every build sees them, in a window or in a web page:
// the surface just opened taken on, colours in its own format, rows read back as RGB.
#include "platform/screen_surface.h"
#include "platform/video.h"

#include <SDL.h>

#include <bit>
#include <cstring>

SDL_Surface* screen = nullptr;
PixelRows screenRows;

namespace {

uint32_t openings = 0;

}  // namespace

void adoptScreen()
{
    screenRows = PixelRows{static_cast<uint8_t*>(screen->pixels), screen->pitch};
    ++openings;
    // Column 1023 and row 767 show the first surface until something paints
    // them; start from black whatever memory the allocator handed over.
    for (int y = 0; y < screenHeight; ++y)
        std::memset(screenRows.row(y), 0, screenWidth * sizeof(uint32_t));
    SDL_WM_SetCaption("Ringmote", nullptr);
}

uint32_t screenGeneration()
{
    return openings;
}

uint32_t mapColour(uint8_t red, uint8_t green, uint8_t blue)
{
    return SDL_MapRGB(screen->format, red, green, blue);
}

void putPixelOnSurface(SDL_Surface* surface, int x, int y, uint32_t colour)
{
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = colour;
}

namespace {

// Where an 8-bit channel sits in a pixel: the shift of its mask, or -1 when the mask is
// not 8 bits in a row. Taken from the mask alone: not every SDL fills in the shifts.
int channelShift(uint32_t mask)
{
    if (mask == 0)
        return -1;
    const int shift = std::countr_zero(mask);
    return (mask >> shift) == 0xffu ? shift : -1;
}

}  // namespace

void readScreenRow(int y, uint8_t* rgb)
{
    SDL_PixelFormat* format = screen->format;
    const uint32_t* row = screenRows.row(y);
    const int redShift = channelShift(format->Rmask);
    const int greenShift = channelShift(format->Gmask);
    const int blueShift = channelShift(format->Bmask);
    const bool plainChannels = format->BytesPerPixel == 4 && redShift >= 0 && greenShift >= 0 && blueShift >= 0;
    for (int x = 0; x < screenWidth; ++x, rgb += 3) {
        if (plainChannels) {
            // What SDL_GetRGB gives for 8-bit channels, without a call per pixel.
            rgb[0] = static_cast<uint8_t>(row[x] >> redShift);
            rgb[1] = static_cast<uint8_t>(row[x] >> greenShift);
            rgb[2] = static_cast<uint8_t>(row[x] >> blueShift);
        } else {
            SDL_GetRGB(row[x], format, &rgb[0], &rgb[1], &rgb[2]);
        }
    }
}
