// ringmote-icon: draws the game's icon at one size into an RGBA PNG file, at build
// time, so the icon is always the game's own look.
#include "gfx/icon_art.h"
#include "io/file_size_limit.h"
#include "io/output_file.h"
#include "media/png_writer.h"
#include "platform/video.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

struct Icon {
    std::vector<uint8_t> rgba;
    int size = 0;
};

void readIconRow(void* context, int y, uint8_t* rgba)
{
    const auto* icon = static_cast<const Icon*>(context);
    const size_t rowBytes = 4 * static_cast<size_t>(icon->size);
    std::memcpy(rgba, icon->rgba.data() + rowBytes * static_cast<size_t>(y), rowBytes);
}

}  // namespace

int main(int argc, char** argv)
{
    failWritesPastSizeLimit();
    Icon icon;
    if (argc != 3 || !parseSize(argv[1], icon.size))
        fail("usage: ringmote-icon SIZE FILE (SIZE from " + std::to_string(smallestIcon) + " to " +
             std::to_string(largestIcon) + " pixels)");
    // The game's own surface on SDL's dummy drivers: a build opens no window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    openScreen();
    icon.rgba = iconPixels(icon.size);

    std::string error;
    OutputFile out;
    if (!out.open(argv[2], error))
        fail(error);
    writePng(out, icon.size, icon.size, readIconRow, &icon, PngChannels::rgba);  // a failure is reported by the commit
    if (!out.commit(error))
        fail(error);
    return 0;
}
