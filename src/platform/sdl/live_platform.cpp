#include "platform/sdl/live_platform.h"

#include "platform/key_presses.h"
#include "platform/sdl/window.h"
#include "platform/video.h"

#include <SDL.h>

// The game names SDL's keys and events by number; these must agree with SDL's own.
static_assert(keyFirstPlayer == SDLK_1);
static_assert(keyReturn == SDLK_RETURN);
static_assert(keyEscape == SDLK_ESCAPE);
static_assert(keyStatusOverlay == SDLK_h);
static_assert(keyMute == SDLK_m);
static_assert(keySpace == SDLK_SPACE);
static_assert(quitEvent == SDL_QUIT);
static_assert(keyPause == SDLK_p);
static_assert(keyBackspace == SDLK_BACKSPACE && keyTab == SDLK_TAB && keyDelete == SDLK_DELETE);
static_assert(keyUp == SDLK_UP && keyDown == SDLK_DOWN && keyLeft == SDLK_LEFT && keyRight == SDLK_RIGHT);
static_assert(keyHome == SDLK_HOME);
static_assert(keyFirstFunction == SDLK_F1 && keyFullScreen == SDLK_F11 && keyLastFunction == SDLK_F15);

namespace {

// The key-downs of the last drain, and the rest of what it saw.
KeyPresses drainedPresses;
WindowActivity activity;

int firstPlayerKey = SDLK_1;
int secondPlayerKey = SDLK_RETURN;
// Return went down with Alt, switching fullscreen: it plays nobody until it comes up again.
bool returnSwitchedWindow = false;

void noteKeyDown(const SDL_keysym& key)
{
    // Alt+Return is the desktop's fullscreen key: Return then plays nobody (see readLiveKeys).
    const bool altReturn = key.sym == SDLK_RETURN && (key.mod & KMOD_ALT) != 0;
    if (key.sym == SDLK_F11 || altReturn)
        toggleFullScreen();
    if (altReturn) {
        returnSwitchedWindow = true;
        return;
    }
    drainedPresses.note(key.sym);
    activity.keyDown = key.sym;
    if (key.unicode >= 32 && key.unicode < 127)
        activity.typed += static_cast<char>(key.unicode);
}

void noteActivity(const SDL_Event& event)
{
    if (event.type == SDL_ACTIVEEVENT) {
        if (event.active.gain == 0 && (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0)
            activity.focusLost = true;
    } else if (event.type == SDL_MOUSEMOTION) {
        activity.mouseMoved = true;
        activity.mouseX = event.motion.x;
        activity.mouseY = event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        activity.clicked = true;
        activity.mouseX = event.button.x;
        activity.mouseY = event.button.y;
    }
}

// The window's events drained, then the keys; with spaceForFirstPlayer Space plays the first player too.
FrameInput readLiveKeys(bool spaceForFirstPlayer = false)
{
    FrameInput input;
    drainedPresses.clear();
    const int mouseX = activity.mouseX;
    const int mouseY = activity.mouseY;
    activity = WindowActivity{};
    activity.mouseX = mouseX;
    activity.mouseY = mouseY;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            input.closeRequested = true;
        else if (event.type == SDL_KEYDOWN)
            noteKeyDown(event.key.keysym);
        else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_RETURN)
            returnSwitchedWindow = false;
        else if (event.type == SDL_VIDEOEXPOSE)
            flipScreen();  // the window was uncovered: show the last frame again
        else
            noteActivity(event);
    }
    // The key state as the events just drained left it, and the taps that came and went within them.
    const Uint8* keys = SDL_GetKeyState(nullptr);
    input.firstPlayer = keys[firstPlayerKey] != 0 || (spaceForFirstPlayer && keys[SDLK_SPACE] != 0);
    input.secondPlayer = keys[secondPlayerKey] != 0;
    input.escape = keys[SDLK_ESCAPE] != 0;
    input = drainedPresses.withTaps(input, firstPlayerKey, secondPlayerKey);
    if (returnSwitchedWindow && secondPlayerKey == SDLK_RETURN)
        input.secondPlayer = false;
    return input;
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

const WindowActivity& lastDrainActivity()
{
    return activity;
}

void setPlayerKeys(int first, int second)
{
    firstPlayerKey = first;
    secondPlayerKey = second;
}

int pressesInLastDrain(int keyCode)
{
    return drainedPresses.presses(keyCode);
}
