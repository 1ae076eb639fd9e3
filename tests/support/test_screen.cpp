#include "support/test_screen.h"

#include "gfx/field.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

void openTestScreen()
{
    if (screen != nullptr)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        std::abort();
    }
    std::atexit(SDL_Quit);
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode failed: %s\n", SDL_GetError());
        std::abort();
    }
}

void fillTestScreen(uint32_t value)
{
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            putPixel(screen, x, y, value);
}

uint32_t pixelAt(int x, int y)
{
    const auto* row = static_cast<const uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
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
