// The result screen: a key held through the win, or pressed too soon, starts no
// match; a fresh press after two seconds does. A run recorded through the filter
// replays to its own trace, and the words show over the winner screen only.
#include "hud/result_screen.h"

#include "core/frame_counter.h"
#include "core/keys.h"
#include "hud/status_hud.h"
#include "match/match.h"
#include "platform/wrapped_platform.h"
#include "replay/key_script.h"
#include "replay/recorder.h"
#include "replay/scripted_run.h"
#include "replay/trace_log.h"
#include "replay/trace_sink.h"
#include "support/program_run.h"
#include "support/scratch_file.h"
#include "support/scripted_platform.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t seed = 53;
constexpr int loseAt = 10;  // the second player goes out in this frame (from 0)

// Frames (from 0) in which the first player's key is held.
struct KeyPlan {
    const char* what;
    std::vector<std::pair<int, int>> held;  // [from, to) ranges
    int frames;
};

struct FilteredRun {
    std::vector<MatchState> states;  // after each frame
    std::string trace;
    std::string recording;
};

FilteredRun playFiltered(const KeyPlan& plan, bool filtered)
{
    ScriptedPlatform live;
    GameState game;
    live.watch(&game);
    live.keepRandom();
    live.tamperAt(loseAt, [](GameState& g) { g.players[1].damage = 20; });
    for (const auto& [from, to] : plan.held)
        for (int frame = from; frame < to; ++frame)
            live.holdKey(frame, keyFirstPlayer);
    live.stopAfter(plan.frames);
    ResultScreen result;
    ResultScreenInput filter(live.platform(), result);
    Recorder recorder(filtered ? filter.platform() : live.platform());
    ScratchFile recording;
    ScratchFile trace;
    std::string error;
    EXPECT_TRUE(recorder.create(recording.path, seed, error)) << error;
    TraceLog log(recorder.platform());
    EXPECT_TRUE(log.create(trace.path, error)) << error;
    runProgram(log.platform(), seed, game);
    EXPECT_TRUE(log.finish());
    EXPECT_TRUE(recorder.finish(plan.frames));
    FilteredRun run{{}, trace.text(), recording.text()};
    for (const script::GameShot& shot : live.afterFlip())
        run.states.push_back(shot.state);
    return run;
}

// The frame (from 0) whose state became Winner, and the first one after it that left it.
std::pair<int, int> winnerScreenSpan(const std::vector<MatchState>& states)
{
    int first = -1;
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        if (first < 0 && states[i] == MatchState::Winner)
            first = i;
        else if (first >= 0 && states[i] != MatchState::Winner)
            return {first, i};
    }
    return {first, -1};
}

TEST(ResultScreen, OnlyAFreshPressAfterTwoSecondsStartsTheNextMatch)
{
    // The state becomes Winner in frame loseAt + 1; winner-screen frames (the
    // filter's count) run from loseAt + 2, so the 61st is frame loseAt + 62.
    const int won = loseAt + 1;
    const int firstKeyFrame = won + resultScreenFrames;
    struct Case {
        KeyPlan plan;
        int endsAt;  // the frame whose state leaves Winner; -1: the screen stays
    };
    const std::vector<Case> cases = {
        {{"held through the win and never let go", {{0, 200}}, 200}, -1},
        {{"held through the win, let go, pressed again late", {{0, 40}, {100, 110}}, 200}, 100},
        {{"pressed again within the two seconds and held on", {{0, 20}, {30, 200}}, 200}, firstKeyFrame},
        {{"tapped within the two seconds only", {{0, 20}, {30, 32}}, 200}, -1},
        {{"up at the win, pressed at the first moment allowed", {{firstKeyFrame, firstKeyFrame + 1}}, 200},
         firstKeyFrame},
        {{"up at the win, pressed a frame too soon", {{firstKeyFrame - 1, firstKeyFrame}}, 200}, -1},
    };
    for (const Case& c : cases) {
        const FilteredRun run = playFiltered(c.plan, true);
        const auto [from, to] = winnerScreenSpan(run.states);
        EXPECT_EQ(from, won) << c.plan.what;
        EXPECT_EQ(to, c.endsAt) << c.plan.what;
        if (to > 0) {
            EXPECT_GE(to - from, resultScreenFrames) << c.plan.what;  // frames painted in the winner's colour
        }
    }
    // Without the filter the held key ends the winner screen at its first frame, as the rules have it.
    const FilteredRun unfiltered = playFiltered({"held", {{0, 200}}, 200}, false);
    EXPECT_EQ(winnerScreenSpan(unfiltered.states), std::make_pair(won, won + 1));
}

// Puts the second player out where the scripted platform did (its frame loseAt is frameCounter loseAt + 1).
struct SecondPlayerOut {
    explicit SecondPlayerOut(const Platform& wrapped, GameState& played) : inner(wrapped), game(played) {}
    Platform platform()
    {
        Platform platform = passThrough(this);
        platform.readInput = [](void* self, const GameState& seen) {
            auto* out = static_cast<SecondPlayerOut*>(self);
            const FrameInput input = out->inner.readInput(out->inner.context, seen);
            if (frameCounter == loseAt + 1)
                out->game.players[1].damage = 20;
            return input;
        };
        return platform;
    }
    const Platform inner;
    GameState& game;
};

TEST(ResultScreen, ARecordingMadeThroughTheFilterReplaysToItsTrace)
{
    const FilteredRun run = playFiltered({"held, let go, pressed", {{0, 40}, {100, 110}, {150, 160}}, 260}, true);
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript(run.recording, script, error)) << error;
    ScriptedRun replay(script, 260, false);
    std::string lines;
    TraceSink sink(&lines, false);
    replay.addSink(sink.sink());
    ASSERT_TRUE(replay.openSinks(error));
    Platform quiet{
        .context = nullptr,
        .readInput = [](void*, const GameState&) { return FrameInput{}; },
        .ticks = [](void*) { return uint32_t{0}; },
        .flip = [](void*) {},
        .afterFlip = nullptr,
        .paced = false,
        .delay = nullptr,
    };
    GameState replayed;
    SecondPlayerOut out(replay.platform(quiet), replayed);
    runProgram(out.platform(), seed, replayed);
    ASSERT_TRUE(replay.finishSinks(error)) << error;
    EXPECT_EQ(lines, run.trace);
    // The first match was won and the next one started: the replay saw the keys the rules saw.
    EXPECT_NE(run.trace.find(" s=0 "), std::string::npos);
}

TEST(ResultScreen, EscapeAndCloseRequestsPassOnTheWinnerScreen)
{
    ResultScreen result;
    GameState game;
    game.state = MatchState::Winner;
    FrameInput input;
    input.escape = true;
    input.firstPlayer = true;
    const FrameInput seen = result.filter(game, input);
    EXPECT_TRUE(seen.escape);
    EXPECT_FALSE(seen.firstPlayer);
    FrameInput close;
    close.closeRequested = true;
    EXPECT_TRUE(result.filter(game, close).closeRequested);
    EXPECT_EQ(result.framesShown(), 1);  // the close request's frame shows no winner screen
    game.state = MatchState::Playing;
    input.escape = false;
    EXPECT_EQ(result.filter(game, input), input);  // in play every key passes
    EXPECT_EQ(result.framesShown(), 0);
}

TEST(ResultScreen, TheWordsShowOverTheWinnerScreenOnlyAndComeBackOff)
{
    openTestScreen();
    GameState game;
    startMatch(game);
    SessionScore score;
    ResultScreen timing;
    ShownEdits edits;
    fillTestScreen(0);
    drawResultScreen(game, score, classicPalette(), ResultWords{}, &timing, edits);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(countPixels(0), screenWidth * screenHeight);

    game.state = MatchState::Winner;
    game.winnerIndex = 1;
    score.note(game);
    const uint32_t winnerInk = mapColour(50, 210, 50);
    drawResultScreen(game, score, classicPalette(), ResultWords{}, &timing, edits);
    const int beforeKeyHint = countPixels(mapColour(255, 255, 255));
    EXPECT_GT(countPixels(winnerInk), 0);
    EXPECT_GT(beforeKeyHint, 0);
    edits.restore();
    EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
    // Two seconds on, the line that says which keys start the next match joins them.
    for (int i = 0; i < resultScreenFrames; ++i)
        timing.filter(game, FrameInput{});
    ASSERT_TRUE(timing.waitingForKey());
    drawResultScreen(game, score, classicPalette(), ResultWords{}, &timing, edits);
    EXPECT_GT(countPixels(mapColour(255, 255, 255)), beforeKeyHint);
    edits.restore();
    endMatch(game);
}

}  // namespace
