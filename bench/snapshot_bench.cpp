// Saving and restoring the whole game, against its floor: the two plain
// copies of the screen that any snapshot of it has to make.
#include "loop/game_loop.h"
#include "loop/snapshot.h"
#include "match/game_state.h"
#include "platform/video.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t screenBytes = static_cast<size_t>(screenWidth) * screenHeight * 4;

// The screen out to a buffer and back, as two memcpys.
void twoScreenCopies(benchmark::State& state)
{
    std::vector<uint8_t> saved(screenBytes, 0);
    uint8_t* const pixels = screenRows.pixels;  // rows back to back, as on every driver seen
    for (auto _ : state) {
        std::memcpy(saved.data(), pixels, screenBytes);
        benchmark::ClobberMemory();
        std::memcpy(pixels, saved.data(), screenBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * screenBytes));
}
BENCHMARK(twoScreenCopies)->Name("twoMemcpy")->Unit(benchmark::kMicrosecond);

// A game 300 frames into its first match, every key up: both swarms, live pickups.
void saveAndRestore(benchmark::State& state)
{
    GameState game;
    for (int frame = 0; frame < 300; ++frame)
        stepFrame(game, FrameInput{});
    GameSnapshot snapshot;
    saveSnapshot(game, snapshot);  // the snapshot's memory, as a playback reuses it
    for (auto _ : state) {
        saveSnapshot(game, snapshot);
        benchmark::ClobberMemory();
        restoreSnapshot(snapshot, game);
        benchmark::ClobberMemory();
    }
    if (game.state != MatchState::Playing)
        state.SkipWithError("the fixture's match is over");
}
BENCHMARK(saveAndRestore)->Name("snapshot")->Unit(benchmark::kMicrosecond);

}  // namespace
