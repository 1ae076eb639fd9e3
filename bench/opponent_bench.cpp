// The computer player's cost: its decision for one frame, averaged over the
// frames of matches of the hard level against itself (it looks ahead afresh
// every few frames and follows its plan in between). Compare with playFrame.
#include "core/frame_counter.h"
#include "core/random.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "match/match.h"
#include "opponent/opponent.h"

#include <benchmark/benchmark.h>

namespace {

void opponentFrameBench(benchmark::State& state)
{
    seedRandom(11);
    GameState game;
    Opponent first(0, OpponentLevel::hard, 11);
    Opponent second(1, OpponentLevel::hard, 11);
    FrameInput input;
    for (auto _ : state) {
        // The game's own frame is not counted; a decided match starts afresh.
        state.PauseTiming();
        if (game.state == MatchState::Winner)
            game.state = MatchState::MatchOver;
        startMatchIfOver(game);
        advanceFrameCounter();
        state.ResumeTiming();
        input.firstPlayer = first.keyFor(game, frameCounter);
        benchmark::DoNotOptimize(input);
        state.PauseTiming();
        input.secondPlayer = second.keyFor(game, frameCounter);
        playInput(game, input);
        state.ResumeTiming();
    }
    endMatch(game);
}
BENCHMARK(opponentFrameBench)->Name("opponentFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
