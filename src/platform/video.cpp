#include "platform/video.h"

#include "platform/exit_guard.h"
#include "platform/screen_surface.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void failStartUp(std::FILE* report, const char* format, const char* reason)
{
    std::fprintf(report, format, reason);
    expectExit();
    std::exit(1);
}

// With no display SDL quietly falls back to an invisible off-screen window;
// unless a driver was asked for by name, that is a failure, not a game.
bool fellBackToInvisibleWindow()
{
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && requested[0] != '\0')
        return false;
    const std::string driver = videoDriverName();
    return driver.empty() || driver == "offscreen" || driver == "dummy";
}

}  // namespace

void openScreen(std::FILE* report)
{
    // Ctrl-C and kill end the program as signals should, instead of arriving as close requests.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0)
        failStartUp(report, "Unable to init SDL: %s\n", SDL_GetError());
    static bool quitRegistered = false;
    if (!quitRegistered) {
        std::atexit(SDL_Quit);
        quitRegistered = true;
    }
    // Xlib ends the program with exit(1) when the display goes away; SDL_Quit would then spin.
    registerExitGuard(SDL_Quit);
    if (fellBackToInvisibleWindow())
        failStartUp(report, "Unable to init SDL: %s\n",
                    "no display available (set DISPLAY, or name a video driver in SDL_VIDEODRIVER)");
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr)
        failStartUp(report, "Unable to set video mode: %s\n", SDL_GetError());
    adoptScreen();
}

void flipScreen()
{
    SDL_Flip(screen);
}

std::string videoDriverName()
{
    char name[64];
    const char* driver = SDL_VideoDriverName(name, sizeof name);
    return driver != nullptr ? driver : "";
}
