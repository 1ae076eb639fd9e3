/*
 * Converts one row of surface pixels to packed RGB bytes; rgb must have room for three times the
 * surface's width.
 */
#include "replay/screen_rgb.h"

void readRgbRow(const SDL_Surface* surface, int y, uint8_t* rgb)
{
    const SDL_PixelFormat* format = surface->format;
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    // A loss of 0 means a channel has all 8 bits, so mask and shift suffice: with a red mask of
    // 0xFF0000 and shift 16, 0x123456 gives red 0x12.
    const bool plainChannels = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
                               format->Bloss == 0;
    for (int x = 0; x < surface->w; ++x, rgb += 3) {
        if (plainChannels) {
            // What SDL_GetRGB gives for 8-bit channels, without a call per pixel.
            rgb[0] = static_cast<uint8_t>((row[x] & format->Rmask) >> format->Rshift);
            rgb[1] = static_cast<uint8_t>((row[x] & format->Gmask) >> format->Gshift);
            rgb[2] = static_cast<uint8_t>((row[x] & format->Bmask) >> format->Bshift);
        } else {
            SDL_GetRGB(row[x], const_cast<SDL_PixelFormat*>(format), &rgb[0], &rgb[1], &rgb[2]);
        }
    }
}
