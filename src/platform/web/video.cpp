// The screen in a web page: Emscripten's SDL draws the surface into the page's
// canvas. Its surface holds pixels only while locked, so the screen stays
// locked for the game and each flip unlocks it (copying it to the canvas) and
// locks it again.
#include "platform/video.h"

#include "platform/screen_surface.h"
#include "platform/web/web_platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <emscripten.h>

namespace {

[[noreturn]] void failStartUp(std::FILE* report, const char* format, const char* reason)
{
    std::fprintf(report, format, reason);
    std::exit(1);
}

}  // namespace

void openScreen(std::FILE* report)
{
    // The page owns the keyboard; the canvas is written whole on every flip, so the
    // lock need neither read it back nor touch the alpha bytes the colours already set.
    EM_ASM({
        Module['doNotCaptureKeyboard'] = true;
        SDL.defaults.copyOnLock = false;
        SDL.defaults.discardOnLock = true;
        SDL.defaults.opaqueFrontBuffer = false;
    });
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0)
        failStartUp(report, "Unable to init SDL: %s\n", SDL_GetError());
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr || SDL_LockSurface(screen) != 0)
        failStartUp(report, "Unable to set video mode: %s\n", SDL_GetError());
    adoptScreen();
}

void flipScreen()
{
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
    SDL_LockSurface(screen);
}

namespace {

std::string caption = "Ringmote";

}  // namespace

// The page shows the caption where it sees fit (watching, in its status line); its
// title stays the page's own.
void setCaption(const std::string& text)
{
    caption = text;
}

const std::string& webCaption()
{
    return caption;
}

std::string videoDriverName()
{
    return screen != nullptr ? "canvas" : "";
}

// A page shows no window icon: its tab's icon is the page's own.
void setWindowIcon(int, const uint8_t*) {}
