#pragma once
// A real SDL video surface under the dummy driver, for tests that paint.
#include "gfx/erase.h"
#include "platform/video.h"

#include <cstdint>

// Opens the 1024x768x32 surface once per process (dummy video and audio
// drivers) and points `screen` at it.
void openTestScreen();

// Sets every pixel, column 1023 and row 767 included, to one value.
void fillTestScreen(uint32_t value);

uint32_t pixelAt(int x, int y);

// How many pixels hold exactly this value.
int countPixels(uint32_t value);

// Builds the background field once per process.
void buildFieldOnce();

// A program's start: the screen as the dummy driver opens it, the field built,
// the globals as at start-up and the generator seeded.
void startTestProgram(uint32_t seed);
