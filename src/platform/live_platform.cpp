#include "platform/live_platform.h"

#include "platform/video.h"

#include <SDL.h>

// The game names SDL's keys and events by number; these must agree with SDL's own.
static_assert(keyFirstPlayer == SDLK_1);
static_assert(keyReturn == SDLK_RETURN);
static_assert(keyEscape == SDLK_ESCAPE);
static_assert(SDLK_LAST <= keyStateSize);
static_assert(quitEvent == SDL_QUIT);
static_assert(exposeEvent == SDL_VIDEOEXPOSE);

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
    flipScreen();
}

void liveDelay(void*, uint32_t milliseconds)
{
    SDL_Delay(milliseconds);
}

}  // namespace

Platform livePlatform(bool lowCpu)
{
    return Platform{nullptr,  liveKeyState, livePollEvent, liveTicks,
                    liveFlip, nullptr,      true,          lowCpu ? liveDelay : nullptr};
}
