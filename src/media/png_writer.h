#pragma once
// PNG images: the screen as the replay tool saves it, and any RGB or RGBA image.
#include "io/output_file.h"

#include <cstdint>

// Fills rgb with the 3 * width bytes of row y (4 * width, red, green, blue, alpha, for RGBA).
using RowReader = void (*)(void* context, int y, uint8_t* rgb);

enum class PngChannels { rgb, rgba };

// Writes a width x height 8-bit RGB (or RGBA) PNG to an open output file, row by row; false
// on failure, whose reason the file keeps for its commit. libpng itself prints nothing.
bool writePng(OutputFile& out, int width, int height, RowReader readRow, void* context,
              PngChannels channels = PngChannels::rgb);

// Writes the screen, 1024x768, as decoded from its own pixel format.
bool writeScreenPng(OutputFile& out);
