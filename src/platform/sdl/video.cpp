#include "platform/video.h"

#include "platform/exit_guard.h"
#include "platform/screen_surface.h"
#include "platform/sdl/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    // SDL names the window's class after the program's file unless told; a user's own choice stays.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 0);
    // A window scaled by sdl12-compat shows the game's pixels as sharp squares, unless the user chose otherwise.
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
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
    // Over SDL2 the window may be resized: the game's surface stays 1024x768 and is scaled into it.
    const Uint32 resizable = scalingWindow() && videoDriverName() != "dummy" ? SDL_RESIZABLE : 0;
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 32, SDL_HWSURFACE | SDL_DOUBLEBUF | resizable);
    if (screen == nullptr)
        failStartUp(report, "Unable to set video mode: %s\n", SDL_GetError());
    adoptScreen();
    // Typed characters, for the title screen's address field.
    SDL_EnableUNICODE(1);
    fitWindowToScreen();
}

void setWindowIcon(int size, const uint8_t* rgba)
{
    // Kept for the program's life: SDL may read the icon again when the window is remade.
    static SDL_Surface* icon = nullptr;
    if (icon != nullptr)
        SDL_FreeSurface(icon);
    // Bytes red, green, blue, alpha in memory, whatever the machine's byte order.
    const bool bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
    icon = SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 32, bigEndian ? 0xff000000u : 0x000000ffu,
                                bigEndian ? 0x00ff0000u : 0x0000ff00u, bigEndian ? 0x0000ff00u : 0x00ff0000u,
                                bigEndian ? 0x000000ffu : 0xff000000u);
    if (icon == nullptr)
        return;  // a window without its icon still plays
    for (int y = 0; y < size; ++y)
        std::memcpy(static_cast<uint8_t*>(icon->pixels) + static_cast<size_t>(y) * icon->pitch,
                    rgba + 4 * static_cast<size_t>(y) * size, 4 * static_cast<size_t>(size));
    SDL_WM_SetIcon(icon, nullptr);
}

void flipScreen()
{
    SDL_Flip(screen);
}

void setCaption(const std::string& caption)
{
    SDL_WM_SetCaption(caption.c_str(), nullptr);
}

std::string videoDriverName()
{
    char name[64];
    const char* driver = SDL_VideoDriverName(name, sizeof name);
    return driver != nullptr ? driver : "";
}
