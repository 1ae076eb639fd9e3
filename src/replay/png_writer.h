#pragma once
#include <SDL_video.h>

#include <cstdio>

// Writes the surface as an 8-bit RGB PNG to an open file; false on failure.
bool writePng(std::FILE* file, SDL_Surface* surface);
