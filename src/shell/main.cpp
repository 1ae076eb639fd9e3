// The live game: SDL's own keyboard, event queue, clock and flip behind the seam.
#include "gfx/screen.h"
#include "shell/game_loop.h"

#include "ringmote_version.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const uint8_t* liveKeyState()
{
    return SDL_GetKeyState(nullptr);
}

int livePollEvent()
{
    SDL_Event event;
    return SDL_PollEvent(&event) != 0 ? event.type : noEvent;
}

uint32_t liveTicks()
{
    return SDL_GetTicks();
}

void liveFlip()
{
    SDL_Flip(screen);
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before SDL starts, so they work with no display at all.
    const char* const only = argc == 2 ? argv[1] : "";
    if (std::strcmp(only, "--version") == 0) {
        std::printf("ringmote %s\n", RINGMOTE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(only, "--help") == 0) {
        std::printf("Usage: ringmote [--help | --version]\n"
                    "Two players, one key each: 1 and Return. Escape quits.\n");
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const Platform live{liveKeyState, livePollEvent, liveTicks, liveFlip, nullptr, true};
    return gameMain(live, static_cast<unsigned>(std::time(nullptr)));
}
