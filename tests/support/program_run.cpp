/*
 * Starts the test program from a seed, then runs matches, making a GameState when none is given.
 */
#include "support/program_run.h"

#include "loop/game_loop.h"
#include "support/test_screen.h"

void runProgram(const Platform& platform, uint32_t seed, GameState& game)
{
    startTestProgram(seed);
    runMatches(game, platform);
}

void runProgram(const Platform& platform, uint32_t seed)
{
    GameState game;
    runProgram(platform, seed, game);
}
