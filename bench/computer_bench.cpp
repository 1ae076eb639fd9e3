// The computer player's cost: matches of the hard level against itself, played
// frame by frame with both players deciding, beside the very same frames played
// from their recorded keys. The difference, halved, is one player's decision
// per frame (it looks ahead afresh every few frames and follows its plan in
// between); compare it with playFrame.
#include "computer/computer_player.h"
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

}  // namespace
