#include "platform/sdl/window.h"

#include "platform/video.h"
#include "platform/window_fit.h"

#include <SDL.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

// The few SDL2 calls that sdl12-compat's SDL 1.2 API lacks, looked up at run time in
// the SDL2 it has loaded: with the classic library there is none, and none is loaded.
struct Rect2 {
    int x, y, w, h;
};
// Each pointer stays null when its symbol is not found, so test it before calling.
struct Sdl2Window {
    void* (*window)() = nullptr;  // sdl12-compat's own SDL12COMPAT_GetWindow
    int (*usableBounds)(int display, Rect2* bounds) = nullptr;
    void (*setSize)(void* window, int width, int height) = nullptr;
    void (*setPosition)(void* window, int x, int y) = nullptr;
    void (*setMinimumSize)(void* window, int width, int height) = nullptr;
};

constexpr int centredOnFirstDisplay = 0x2FFF0000;  // SDL2's SDL_WINDOWPOS_CENTERED_DISPLAY(0)
constexpr int smallestWidth = screenWidth / 4;
constexpr int smallestHeight = screenHeight / 4;

template <typename Function>
void lookUp(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

const Sdl2Window& sdl2()
{
    // Looked up on the first call and kept for good, even when empty, so SDL2 must already be
    // loaded by then.
    static const Sdl2Window calls = [] {
        Sdl2Window found;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOLOAD | RTLD_LAZY);
        if (library == nullptr)
            return found;
        // This symbol belongs to sdl12-compat rather than SDL2, hence the search through the
        // global scope instead of the handle.
        lookUp(RTLD_DEFAULT, "SDL12COMPAT_GetWindow", found.window);
        lookUp(library, "SDL_GetDisplayUsableBounds", found.usableBounds);
        lookUp(library, "SDL_SetWindowSize", found.setSize);
        lookUp(library, "SDL_SetWindowPosition", found.setPosition);
        lookUp(library, "SDL_SetWindowMinimumSize", found.setMinimumSize);
        return found;
    }();
    return calls;
}

bool fullScreen = false;
bool fullScreenAtOpen = false;  // asked for before the window opened

bool realWindow()
{
    const std::string driver = videoDriverName();
    return screen != nullptr && driver != "dummy" && driver != "offscreen";
}

void fitToUsableArea()
{
    const Sdl2Window& calls = sdl2();
    if (!realWindow() || !scalingWindow() || calls.window == nullptr || calls.setSize == nullptr)
        return;
    void* window = calls.window();
    if (window == nullptr)
        return;
    if (calls.setMinimumSize != nullptr)
        calls.setMinimumSize(window, smallestWidth, smallestHeight);
    // A scale the user set for sdl12-compat is theirs to keep.
    if (std::getenv("SDL12COMPAT_WINDOW_SCALING") != nullptr)
        return;
    Rect2 usable{0, 0, 0, 0};
    if (calls.usableBounds == nullptr || calls.usableBounds(0, &usable) != 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        usable = Rect2{0, 0, info != nullptr ? info->current_w : 0, info != nullptr ? info->current_h : 0};
    }
    if (usable.w <= 0 || usable.h <= 0)
        return;
    const WindowSize size = windowSizeAt(fittingHalfScale(usable.w, usable.h));
    if (size == windowSizeAt(2))
        return;  // the size it opened at
    calls.setSize(window, size.width, size.height);
    if (calls.setPosition != nullptr)
        calls.setPosition(window, centredOnFirstDisplay, centredOnFirstDisplay);
}

}  // namespace

bool scalingWindow()
{
    // sdl12-compat reports itself as 1.2.50 and later; the classic library stopped at 1.2.15.
    const SDL_version* linked = SDL_Linked_Version();
    return linked != nullptr && linked->major == 1 && linked->minor == 2 && linked->patch >= 50;
}

void fitWindowToScreen()
{
    fitToUsableArea();
    if (fullScreenAtOpen)
        setFullScreen(true);
}

bool toggleFullScreen()
{
    if (!realWindow() || SDL_WM_ToggleFullScreen(screen) == 0)
        return false;
    // Changed only after SDL succeeds, so a refused toggle leaves the flag as it was.
    fullScreen = !fullScreen;
    return true;
}

bool isFullScreen()
{
    return fullScreen;
}

void setFullScreen(bool wanted)
{
    if (screen == nullptr)
        fullScreenAtOpen = wanted;
    else if (wanted != fullScreen)
        toggleFullScreen();
}
