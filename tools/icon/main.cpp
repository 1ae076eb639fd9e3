// ringmote-icon: draws the game's icon at one size into a PNG file, at build time,
// so the icon is always the game's own look.
#include "icon/icon_art.h"
#include "platform/video.h"
#include "io/output_file.h"
#include "media/png_writer.h"
#include "io/quote.h"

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

// The icon is the top-left corner of the screen: each of its rows is the start of a screen row.
struct CornerRows {
    std::vector<uint8_t> screenRow = std::vector<uint8_t>(3 * screenWidth);
    int size = 0;
};

void readCornerRow(void* context, int y, uint8_t* rgb)
{
    auto* corner = static_cast<CornerRows*>(context);
    readScreenRow(y, corner->screenRow.data());
    std::memcpy(rgb, corner->screenRow.data(), 3 * static_cast<size_t>(corner->size));
}

}  // namespace

int main(int argc, char** argv)
{
    int size = 0;
    if (argc != 3 || !parseSize(argv[1], size))
        fail("usage: ringmote-icon SIZE FILE (SIZE from " + std::to_string(smallestIcon) + " to " +
             std::to_string(largestIcon) + " pixels)");
    // The game's own surface on SDL's dummy drivers: a build opens no window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    openScreen();
    drawIcon(size);

    std::string error;
    OutputFile out;
    if (!out.open(argv[2], error))
        fail(error);
    CornerRows corner;
    corner.size = size;
    writePng(out, size, size, readCornerRow, &corner);  // a failure is reported by the commit
    if (!out.commit(error))
        fail(error);
    return 0;
}
