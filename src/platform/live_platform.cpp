#include "platform/live_platform.h"

#include "platform/video.h"

#include <SDL.h>

// The game names SDL's keys and events by number; these must agree with SDL's own.
static_assert(keyFirstPlayer == SDLK_1);
static_assert(keyReturn == SDLK_RETURN);
static_assert(keyEscape == SDLK_ESCAPE);
static_assert(keySpace == SDLK_SPACE);
static_assert(quitEvent == SDL_QUIT);

namespace {

// The window's events drained; a close request is noted.
FrameInput drainEvents()
{
    FrameInput input;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            input.closeRequested = true;
        else if (event.type == SDL_VIDEOEXPOSE)
            flipScreen();  // the window was uncovered: show the last frame again
    }
    return input;
}

FrameInput liveReadInput(void*, const GameState&)
{
    FrameInput input = drainEvents();
    // The key state as the events just drained left it.
    const Uint8* keys = SDL_GetKeyState(nullptr);
    input.firstPlayer = keys[SDLK_1] != 0;
    input.secondPlayer = keys[SDLK_RETURN] != 0;
    input.escape = keys[SDLK_ESCAPE] != 0;
    return input;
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

FrameInput readLocalPlayer(int player)
{
    FrameInput input = drainEvents();
    const Uint8* keys = SDL_GetKeyState(nullptr);
    input.setHeld(player, keys[SDLK_SPACE] != 0 || keys[SDLK_1] != 0 || keys[SDLK_RETURN] != 0);
    input.escape = keys[SDLK_ESCAPE] != 0;
    return input;
}

Platform livePlatform(bool lowCpu)
{
    return Platform{nullptr, liveReadInput, liveTicks, liveFlip, nullptr, true, lowCpu ? liveDelay : nullptr};
}
