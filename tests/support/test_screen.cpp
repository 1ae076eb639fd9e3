/*
 * Gives painting tests a surface that needs no display, and brings shared globals to a known
 * start. Surface and field are reused within the process, so startTestProgram() repaints the
 * surface and resets the rest.
 */
#include "support/test_screen.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"

#include <cstdio>
#include <cstdlib>

void openTestScreen()
{
    if (screen != nullptr)
        return;
    // SDL reads these when it initialises, so they must be set before openScreen().
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // With a display named, SDL starts D-Bus even under the dummy driver: not in a test.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    openScreen();
}

void fillTestScreen(uint32_t value)
{
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            putPixel(screen, x, y, value);
}

uint32_t pixelAt(int x, int y)
{
    return screenRows.row(y)[x];
}

int countPixels(uint32_t value)
{
    int count = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            count += pixelAt(x, y) == value;
    return count;
}

void buildFieldOnce()
{
    static bool built = false;
    if (!built) {
        buildField();
        built = true;
    }
}

void startTestProgram(uint32_t seed)
{
    openTestScreen();
    buildFieldOnce();
    frameCounter = 0;
    channelMask = ChannelMask{};
    sweepReversed = 0;
    // Seeded after the field step, so a first call that builds and a later one that skips it leave
    // the same generator state.
    seedRandom(seed);
    fillTestScreen(0);
}
