#pragma once
#include "replay/output_file.h"

#include <SDL_video.h>

// Writes the surface as an 8-bit RGB PNG to an open output file; false on
// failure, whose reason the file keeps for its commit. libpng itself prints nothing.
bool writePng(OutputFile& out, SDL_Surface* surface);
