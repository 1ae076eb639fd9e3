#include "shell/game_loop.h"

#include "gfx/field.h"
#include "gfx/screen.h"
#include "shell/frame_counter.h"
#include "shell/match.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void failStartUp(const char* format, const char* reason)
{
    std::printf(format, reason);
    std::exit(1);
}

// With no display SDL quietly falls back to an invisible off-screen window;
// unless a driver was asked for by name, that is a failure, not a game.
bool fellBackToInvisibleWindow()
{
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && requested[0] != '\0')
        return false;
    char name[64];
    const char* driver = SDL_VideoDriverName(name, sizeof name);
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

void startUp(unsigned seed)
{
    std::srand(seed);
    // Ctrl-C and kill end the program as signals should, instead of arriving as close requests.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0)
        failStartUp("Unable to init SDL: %s\n", SDL_GetError());
    static bool quitRegistered = false;
    if (!quitRegistered) {
        std::atexit(SDL_Quit);
        quitRegistered = true;
    }
    if (fellBackToInvisibleWindow())
        failStartUp("Unable to init SDL: %s\n",
                    "no display available (set DISPLAY, or name a video driver in SDL_VIDEODRIVER)");
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr)
        failStartUp("Unable to set video mode: %s\n", SDL_GetError());
    // Column 1023 and row 767 show the first surface until something paints
    // them; start from black whatever memory the allocator handed over.
    paintScreen(0);
    SDL_WM_SetCaption("Ringmote", nullptr);
    buildField();
}

void waitForFrameEnd(const Platform& platform, uint32_t start)
{
    if (platform.delay != nullptr) {
        const uint32_t elapsed = platform.ticks(platform.context) - start;
        if (elapsed < framePeriodMs - spinAfterDelayMs)
            platform.delay(platform.context, framePeriodMs - spinAfterDelayMs - elapsed);
    }
    while (platform.ticks(platform.context) - start < framePeriodMs) {
    }
}

void runFrame(GameState& game, const Platform& platform)
{
    frameStart = platform.ticks(platform.context);
    advanceFrameCounter();
    // A close request ends the match; this frame then does no play work.
    for (int type = platform.pollEvent(platform.context); type != noEvent; type = platform.pollEvent(platform.context)) {
        if (type == quitEvent)
            game.state = MatchState::MatchOver;
    }
    if (game.state == MatchState::Playing)
        playFrame(game, platform.keyState(platform.context));
    else if (game.state == MatchState::Winner)
        winnerFrame(game, platform.keyState(platform.context));
    platform.flip(platform.context);
    if (platform.afterFlip != nullptr && !platform.afterFlip(platform.context, game))
        game.state = MatchState::Exit;
    if (platform.paced)
        waitForFrameEnd(platform, frameStart);
}

void runMatches(GameState& game, const Platform& platform)
{
    do {
        startMatch(game);
        while (game.state == MatchState::Playing || game.state == MatchState::Winner)
            runFrame(game, platform);
        endMatch(game);
    } while (game.state != MatchState::Exit);
}

int gameMain(const Platform& platform, unsigned seed)
{
    startUp(seed);
    GameState game;
    runMatches(game, platform);
    return 0;
}
