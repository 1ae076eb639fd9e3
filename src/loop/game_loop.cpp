/*
 * Runs matches frame by frame on a Platform: gameMain starts up, then runMatches alternates
 * startMatchIfOver and runFrame until the state is Exit. runFrame and stepFrame both move
 * frameCounter on and then call playInput, so a frame stepped without a platform follows the same
 * rules. The window and the snapshot of the first start outlive a run, which lets startUp be
 * called again.
 */
#include "loop/game_loop.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/field.h"
#include "gfx/icon_art.h"
#include "loop/snapshot.h"
#include "match/match.h"
#include "platform/exit_guard.h"
#include "platform/video.h"

uint32_t frameStart = 0;

namespace {

// The program as the first startUp left it, for every later run to start from.
GameSnapshot& programStart()
{
    static GameSnapshot snapshot;
    return snapshot;
}
bool screenOpened = false;

}  // namespace

void startUp(unsigned seed, std::FILE* report)
{
    seedRandom(seed);
    guardUnexpectedExits();
    if (screenOpened) {
        GameState fresh;
        // restoreSnapshot brings back the first run's generator, so the newly seeded one is set
        // aside and put back after it. The restored fresh is dropped; only the globals matter
        // here.
        const RandomStream seeded = gameRandom;
        restoreSnapshot(programStart(), fresh);
        gameRandom = seeded;
        return;
    }
    openScreen(report);
    // The icon the menu shows, on the window too; a window nobody sees (the dummy driver) needs none.
    if (videoDriverName() != "dummy")
        setWindowIcon(windowIconSize, iconPixels(windowIconSize).data());
    buildField();
    saveSnapshot(GameState{}, programStart());
    screenOpened = true;
}

bool startedUp()
{
    return screenOpened;
}

void waitForFrameEnd(const Platform& platform, uint32_t start, uint32_t period)
{
    if (platform.delay != nullptr) {
        const uint32_t elapsed = platform.ticks(platform.context) - start;
        // With a period of 20 and 5 elapsed this sleeps 13 and leaves the rest to the spin.
        // Comparing the sum first keeps the unsigned subtraction below from wrapping when little
        // or no time is left.
        if (elapsed + spinAfterDelayMs < period)
            platform.delay(platform.context, period - spinAfterDelayMs - elapsed);
    }
    while (platform.ticks(platform.context) - start < period) {
    }
}

void startMatchIfOver(GameState& game)
{
    if (game.state != MatchState::MatchOver)
        return;
    endMatch(game);
    startMatch(game);
}

void playInput(GameState& game, const FrameInput& input)
{
    // A close request ends the match; this frame then does no play work.
    if (input.closeRequested)
        game.state = MatchState::MatchOver;
    // One branch per frame: a match won inside playFrame gets its first winnerFrame in the next
    // frame.
    if (game.state == MatchState::Playing)
        playFrame(game, input);
    else if (game.state == MatchState::Winner)
        winnerFrame(game, input);
}

void stepFrame(GameState& game, const FrameInput& input)
{
    startMatchIfOver(game);
    advanceFrameCounter();
    playInput(game, input);
}

void runFrame(GameState& game, const Platform& platform)
{
    frameStart = platform.ticks(platform.context);
    advanceFrameCounter();
    playInput(game, platform.readInput(platform.context, game));
    platform.flip(platform.context);
    // A false return overrides the state the frame's work left, even a match just over.
    if (platform.afterFlip != nullptr && !platform.afterFlip(platform.context, game))
        game.state = MatchState::Exit;
    if (platform.paced)
        waitForFrameEnd(platform, frameStart);
}

void runMatches(GameState& game, const Platform& platform)
{
    while (game.state != MatchState::Exit) {
        startMatchIfOver(game);
        runFrame(game, platform);
    }
    endMatch(game);
}

int gameMain(const Platform& platform, unsigned seed, std::FILE* startUpReport)
{
    startUp(seed, startUpReport);
    GameState game;
    runMatches(game, platform);
    expectExit();
    return 0;
}
