// The game: the live platform, seeded from the clock.
#include "loop/game_loop.h"
#include "platform/live_platform.h"
#include "ringmote_version.h"

#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    // Answered before SDL starts, so they work with no display at all.
    const char* const only = argc == 2 ? argv[1] : "";
    if (std::strcmp(only, "--version") == 0) {
        std::printf("ringmote %s\n", RINGMOTE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(only, "--help") == 0) {
        std::printf(
            "Usage: ringmote [--help | --version]\n"
            "Two players, one key each: 1 and Return. Escape quits.\n");
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return gameMain(livePlatform(), static_cast<unsigned>(std::time(nullptr)));
}
