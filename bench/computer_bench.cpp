// The computer player's cost: matches of the hard level against itself, played
// frame by frame with both players deciding, beside the very same frames played
// from their recorded keys. The difference, halved, is one player's decision
// per frame (it looks ahead afresh every few frames and follows its plan in
// between); compare it with playFrame.
#include "computer/computer_player.h"
#include "computer/swarm_model.h"
#include "core/frame_counter.h"
#include "core/random.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "match/match.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t benchSeed = 11;
// Frames played before the run starts again from its seed.
constexpr int runFrames = 3000;

// One run of computer against computer from the seed; a decided match starts
// afresh at once, so that no frame is a winner screen.
class ComputerRun {
public:
    explicit ComputerRun(bool deciding) : decides(deciding)
    {
        if (!decides)
            recordedKeys();
        restart();
    }
    ~ComputerRun() { endMatch(game); }

    // One frame: the players' decisions (or their recorded keys), then the frame.
    void frame()
    {
        if (frameIndex == runFrames)
            restart();
        if (game.state == MatchState::Winner)
            game.state = MatchState::MatchOver;
        startMatchIfOver(game);
        advanceFrameCounter();
        FrameInput input;
        if (decides) {
            input.firstPlayer = first->keyFor(game, frameCounter);
            input.secondPlayer = second->keyFor(game, frameCounter);
            keys.push_back(input);
        } else {
            input = recordedKeys()[frameIndex];
        }
        playInput(game, input);
        ++frameIndex;
    }

private:
    void restart()
    {
        endMatch(game);
        game = GameState{};
        seedRandom(benchSeed);
        frameCounter = 0;
        frameIndex = 0;
        keys.clear();
        first.emplace(0, ComputerLevel::hard, benchSeed);
        second.emplace(1, ComputerLevel::hard, benchSeed);
    }

    // The keys of one whole run, decided once before the first frame is timed.
    static const std::vector<FrameInput>& recordedKeys()
    {
        static const std::vector<FrameInput> recorded = [] {
            ComputerRun run(true);
            for (int i = 0; i < runFrames; ++i)
                run.frame();
            return run.keys;
        }();
        return recorded;
    }

    bool decides;
    std::vector<FrameInput> keys;  // decided so far in this run
    GameState game;
    int frameIndex = 0;
    std::optional<ComputerPlayer> first;
    std::optional<ComputerPlayer> second;
};

void computerFramesBench(benchmark::State& state)
{
    ComputerRun run(true);
    for (auto _ : state)
        run.frame();
}
BENCHMARK(computerFramesBench)->Name("computerFrames")->Unit(benchmark::kMicrosecond);

void recordedFramesBench(benchmark::State& state)
{
    ComputerRun run(false);
    for (auto _ : state)
        run.frame();
}
BENCHMARK(recordedFramesBench)->Name("recordedFrames")->Unit(benchmark::kMicrosecond);

// The look-ahead alone, from a match 300 frames in with every key up: the
// rival's path over the longest horizon with its key up, then the looking
// player's line against it, its key held for the first 10 frames; without the
// followers' jitter, or with it as the hard level's replays draw it.
void lookAheadBench(benchmark::State& state, bool jittered)
{
    GameState game;
    seedRandom(benchSeed);
    frameCounter = 0;
    startMatch(game);
    for (int i = 0; i < 300; ++i) {
        advanceFrameCounter();
        playFrame(game, FrameInput{});
    }
    if (game.state != MatchState::Playing || !game.players[0].alive || !game.players[1].alive)
        state.SkipWithError("the fixture match ended within 300 frames");
    const bool letGo[modelHorizonLimit] = {};
    const int32_t next = frameCounter + 1;
    for (auto _ : state) {
        const RivalPath rival =
            RivalPath::play(game, 1, next, modelHorizonLimit, letGo, ModelJitter(jittered ? 0x9e37u : 0));
        SwarmModel model = SwarmModel::of(game, 0, next, rival);
        model.jitter = ModelJitter(jittered ? 0x79b9u : 0);
        ModelEvents events;
        for (int t = 0; t < rival.frames; ++t)
            model.step(rival, t < 10, events);
        benchmark::DoNotOptimize(model);
        benchmark::DoNotOptimize(events);
    }
    endMatch(game);
}
BENCHMARK_CAPTURE(lookAheadBench, exact, false)->Name("lookAhead")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookAheadBench, jittered, true)->Name("lookAheadJittered")->Unit(benchmark::kMicrosecond);

}  // namespace
