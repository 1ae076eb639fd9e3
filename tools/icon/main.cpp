// ringmote-icon: draws the game's icon at one size into a PNG file, at build time,
// so the icon is always the game's own look.
#include "icon_art.h"
#include "png_writer.h"
#include "quote.h"

#include "gfx/screen.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "ringmote-icon: %s\n", why.c_str());
    std::exit(1);
}

bool parseSize(const char* text, int& size)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < smallestIcon || value > largestIcon)
        return false;
    size = static_cast<int>(value);
    return true;
}

// The game's own 1024x768 surface, on the dummy driver: a build opens no window.
void openScreen()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        fail(std::string("cannot start SDL: ") + SDL_GetError());
    std::atexit(SDL_Quit);
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 32, SDL_SWSURFACE);
    if (screen == nullptr)
        fail(std::string("cannot open a surface: ") + SDL_GetError());
}

// The PNG goes to a temporary file beside the target, renamed into place only when
// whole, so an interrupted build never leaves half an icon behind.
void writeIcon(SDL_Surface* picture, const std::string& path)
{
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        fail("cannot write " + quoted(path) + ": " + std::strerror(errno));
    // mkstemp makes the file private; an icon is for everyone to read.
    std::FILE* file = fchmod(descriptor, 0644) == 0 ? fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
        const int openError = errno;
        close(descriptor);
        unlink(temporary.c_str());
        fail("cannot write " + quoted(path) + ": " + std::strerror(openError));
    }
    const bool written = writePng(file, picture);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        fail("writing " + quoted(path) + " failed");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int size = 0;
    if (argc != 3 || !parseSize(argv[1], size))
        fail("usage: ringmote-icon SIZE FILE (SIZE from " + std::to_string(smallestIcon) + " to " +
             std::to_string(largestIcon) + " pixels)");
    openScreen();
    drawIcon(size);
    // The top-left corner of the screen as a picture of its own, sharing the screen's pixels.
    const SDL_PixelFormat* format = screen->format;
    SDL_Surface* corner = SDL_CreateRGBSurfaceFrom(screen->pixels, size, size, 32, screen->pitch, format->Rmask,
                                                   format->Gmask, format->Bmask, format->Amask);
    if (corner == nullptr)
        fail(std::string("cannot make the icon's surface: ") + SDL_GetError());
    writeIcon(corner, argv[2]);
    SDL_FreeSurface(corner);
    return 0;
}
