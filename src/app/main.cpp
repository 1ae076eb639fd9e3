// The game: the live platform, seeded from the clock.
#include "loop/game_loop.h"
#include "platform/live_platform.h"

#include <ctime>

int main(int, char**)
{
    return gameMain(livePlatform(), static_cast<unsigned>(std::time(nullptr)));
}
