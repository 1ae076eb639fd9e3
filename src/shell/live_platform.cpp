/*
 * Adapts SDL's keyboard, events, clock, flip and delay to Platform's function pointers; none needs
 * a context, so it is null.
 */
#include "shell/live_platform.h"

#include "gfx/screen.h"

#include <SDL.h>

namespace {

const uint8_t* liveKeyState(void*)
{
    return SDL_GetKeyState(nullptr);
}

int livePollEvent(void*)
{
    SDL_Event event;
    // One event is taken per call; an empty queue gives noEvent, which ends the frame loop's
    // polling.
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

void liveDelay(void*, uint32_t milliseconds)
{
    SDL_Delay(milliseconds);
}

}  // namespace

Platform livePlatform(bool lowCpu)
{
    return Platform{nullptr, liveKeyState, livePollEvent, liveTicks, liveFlip, nullptr, true,
                    lowCpu ? liveDelay : nullptr};
}
