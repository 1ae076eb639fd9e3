#pragma once
// Pixels of the screen as the outside world sees them: red, green and blue bytes.
#include <SDL_video.h>

#include <cstdint>

// Row y of a 32-bit surface as 3 bytes a pixel, decoded as SDL_GetRGB decodes them.
void readRgbRow(const SDL_Surface* surface, int y, uint8_t* rgb);
