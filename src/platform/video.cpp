#include "platform/video.h"

#include "platform/exit_guard.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL_Surface* screen = nullptr;
PixelRows screenRows;

namespace {

uint32_t openings = 0;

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

uint32_t mapColour(uint8_t red, uint8_t green, uint8_t blue)
{
    return SDL_MapRGB(screen->format, red, green, blue);
}

void putPixelOnSurface(SDL_Surface* surface, int x, int y, uint32_t colour)
{
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = colour;
}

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
    screenRows = PixelRows{static_cast<uint8_t*>(screen->pixels), screen->pitch};
    ++openings;
    // Column 1023 and row 767 show the first surface until something paints
    // them; start from black whatever memory the allocator handed over.
    for (int y = 0; y < screenHeight; ++y)
        std::memset(screenRows.row(y), 0, screenWidth * sizeof(uint32_t));
    SDL_WM_SetCaption("Ringmote", nullptr);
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

uint32_t screenGeneration()
{
    return openings;
}

void readScreenRow(int y, uint8_t* rgb)
{
    SDL_PixelFormat* format = screen->format;
    const uint32_t* row = screenRows.row(y);
    const bool plainChannels =
        format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
    for (int x = 0; x < screenWidth; ++x, rgb += 3) {
        if (plainChannels) {
            // What SDL_GetRGB gives for 8-bit channels, without a call per pixel.
            rgb[0] = static_cast<uint8_t>((row[x] & format->Rmask) >> format->Rshift);
            rgb[1] = static_cast<uint8_t>((row[x] & format->Gmask) >> format->Gshift);
            rgb[2] = static_cast<uint8_t>((row[x] & format->Bmask) >> format->Bshift);
        } else {
            SDL_GetRGB(row[x], format, &rgb[0], &rgb[1], &rgb[2]);
        }
    }
}
