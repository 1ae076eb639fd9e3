/*
 * Plays a whole program run on the test screen, first resetting the global state that an earlier
 * run in the same process may have changed, so runs do not affect each other.
 */
#include "app/program_run.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "loop/game_loop.h"
#include "support/test_screen.h"

void runProgram(const Platform& platform, uint32_t seed, GameState& game)
{
    openTestScreen();
    buildFieldOnce();
    frameCounter = 0;
    channelMask = ChannelMask{};
    sweepReversed = 0;
    seedRandom(seed);
    paintScreen(0);
    runMatches(game, platform);
}

void runProgram(const Platform& platform, uint32_t seed)
{
    GameState game;
    runProgram(platform, seed, game);
}
