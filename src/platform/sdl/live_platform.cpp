#include "platform/sdl/live_platform.h"

#include "platform/key_presses.h"
#include "platform/video.h"

#include <SDL.h>

// The game names SDL's keys and events by number; these must agree with SDL's own.
static_assert(keyFirstPlayer == SDLK_1);
static_assert(keyReturn == SDLK_RETURN);
static_assert(keyEscape == SDLK_ESCAPE);
static_assert(keyStatusOverlay == SDLK_h);
static_assert(keySpace == SDLK_SPACE);
static_assert(quitEvent == SDL_QUIT);

namespace {

// The key-downs of the last drain.
KeyPresses drainedPresses;

// The window's events drained, then the keys; with spaceForFirstPlayer Space plays the first player too.
FrameInput readLiveKeys(bool spaceForFirstPlayer = false)
{
    FrameInput input;
    drainedPresses.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            input.closeRequested = true;
        else if (event.type == SDL_KEYDOWN)
            drainedPresses.note(event.key.keysym.sym);
        else if (event.type == SDL_VIDEOEXPOSE)
            flipScreen();  // the window was uncovered: show the last frame again
    }
    // The key state as the events just drained left it, and the taps that came and went within them.
    const Uint8* keys = SDL_GetKeyState(nullptr);
    input.firstPlayer = keys[SDLK_1] != 0 || (spaceForFirstPlayer && keys[SDLK_SPACE] != 0);
    input.secondPlayer = keys[SDLK_RETURN] != 0;
    input.escape = keys[SDLK_ESCAPE] != 0;
    return drainedPresses.withTaps(input);
}

FrameInput liveReadInput(void*, const GameState&)
{
    return readLiveKeys(false);
}

FrameInput liveReadInputWithSpace(void*, const GameState&)
{
    return readLiveKeys(true);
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

Platform livePlatform(bool lowCpu, bool spaceForFirstPlayer)
{
    return Platform{
        .context = nullptr,
        .readInput = spaceForFirstPlayer ? liveReadInputWithSpace : liveReadInput,
        .ticks = liveTicks,
        .flip = liveFlip,
        .afterFlip = nullptr,
        .paced = true,
        .delay = lowCpu ? liveDelay : nullptr,
    };
}

FrameInput readLocalPlayer(int player)
{
    const FrameInput keys = readLiveKeys();
    FrameInput input;
    input.escape = keys.escape;
    input.closeRequested = keys.closeRequested;
    const bool space = SDL_GetKeyState(nullptr)[SDLK_SPACE] != 0 || drainedPresses.pressed(SDLK_SPACE);
    input.setHeld(player, keys.firstPlayer || keys.secondPlayer || space);
    return input;
}

bool pressedInLastDrain(int keyCode)
{
    return drainedPresses.pressed(keyCode);
}

int pressesInLastDrain(int keyCode)
{
    return drainedPresses.presses(keyCode);
}
