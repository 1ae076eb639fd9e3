// The live game: SDL's own keyboard, event queue, clock and flip behind the seam.
#include "gfx/screen.h"
#include "shell/game_loop.h"
#include "shell/standard_streams.h"

#include <SDL.h>

#include <ctime>

namespace {

const uint8_t* liveKeyState(void*)
{
    return SDL_GetKeyState(nullptr);
}

int livePollEvent(void*)
{
    SDL_Event event;
    return SDL_PollEvent(&event) != 0 ? event.type : noEvent;
}

uint32_t liveTicks(void*)
{
    return SDL_GetTicks();
}

void liveFlip(void*)
{
    SDL_Flip(screen);
}

}  // namespace

int main(int, char**)
{
    requireStandardStreams("ringmote");
    const Platform live{nullptr, liveKeyState, livePollEvent, liveTicks, liveFlip, nullptr, true};
    return gameMain(live, static_cast<unsigned>(std::time(nullptr)));
}
