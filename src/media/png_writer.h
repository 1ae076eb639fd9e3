#pragma once
// PNG images: the screen as the replay tool saves it, and any RGB image.
#include "io/output_file.h"

#include <cstdint>

// Fills rgb with the 3 * width bytes of row y.
using RowReader = void (*)(void* context, int y, uint8_t* rgb);

// Writes a width x height 8-bit RGB PNG to an open output file, row by row; false
// on failure, whose reason the file keeps for its commit. libpng itself prints nothing.
bool writePng(OutputFile& out, int width, int height, RowReader readRow, void* context);

// Writes the screen, 1024x768, as decoded from its own pixel format.
bool writeScreenPng(OutputFile& out);
