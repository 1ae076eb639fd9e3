// A rollback as a game played over the network does it: put the game back to a
// snapshot and play 8 frames again, each saved first and hashed after, as the
// session keeps them. Compared with a screen-sized memset by scripts/bench-ratios.sh.
#include "loop/game_loop.h"
#include "loop/snapshot.h"
#include "match/match.h"
#include "online/state_hash.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int framesReplayed = 8;

FrameInput keysAt(int32_t frame)
{
    FrameInput input;
    input.firstPlayer = (frame / 7) % 3 == 1;
    input.secondPlayer = (frame / 11) % 3 == 1;
    return input;
}

void rollbackBench(benchmark::State& state)
{
    GameState game;
    // Into a match, with swarms and pickups about.
    for (int32_t frame = 1; frame <= 120; ++frame)
        stepFrame(game, keysAt(frame));
    GameSnapshot start;
    saveSnapshot(game, start);
    std::array<GameSnapshot, framesReplayed> before;
    for (auto _ : state) {
        restoreSnapshot(start, game);
        for (int i = 0; i < framesReplayed; ++i) {
            saveSnapshot(game, before[i]);
            stepFrame(game, keysAt(121 + i));
            benchmark::DoNotOptimize(stateHash(game));
        }
    }
    endMatch(game);
}

}  // namespace

BENCHMARK(rollbackBench)->Name("rollback8")->Unit(benchmark::kMillisecond);
