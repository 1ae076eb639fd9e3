// The status overlay around a scripted stand-in for the live platform: it shows
// at the flip, and the game's trace, its screen after every frame and the keys
// it reads are exactly those of a run without it.
#include "hud/status_hud.h"

#include "core/keys.h"
#include "platform/wrapped_platform.h"
#include "replay/trace.h"
#include "replay/trace_log.h"
#include "support/program_run.h"
#include "support/scratch_file.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t seed = 29;
constexpr int frames = 40;

// Hashes the screen as the flip shows it.
struct FlipWatcher {
    explicit FlipWatcher(const Platform& wrapped) : inner(wrapped) {}
    Platform platform()
    {
        Platform platform = passThrough(this);
        platform.flip = [](void* self) {
            auto* watcher = static_cast<FlipWatcher*>(self);
            watcher->shown.push_back(hashScreen());
            watcher->inner.flip(watcher->inner.context);
        };
        return platform;
    }
    const Platform inner;
    std::vector<uint64_t> shown;
};

// Two matches, each won when a tampered player goes out: the second player at
// frame 10, then, after the first player's key starts the next match, the first.
void scriptTwoWins(ScriptedPlatform& live, GameState& game)
{
    live.watch(&game);
    live.tamperAt(10, [](GameState& g) { g.players[1].damage = 20; });
    live.holdKey(15, keyFirstPlayer);
    live.tamperAt(25, [](GameState& g) { g.players[0].damage = 20; });
    live.stopAfter(frames);
}

struct HudRun {
    std::string trace;
    std::vector<uint64_t> shown;  // at each flip
    std::vector<uint64_t> left;   // after each frame
    SessionScore score;
};

// The run with the overlay around the trace log, as the game wraps them, or without it.
HudRun playRun(bool withHud, bool shownAtStart, bool (*toggle)(), const SessionScore* told = nullptr,
               const std::string& corner = "")
{
    ScriptedPlatform live;
    GameState game;
    scriptTwoWins(live, game);
    FlipWatcher watcher(live.platform());
    ScratchFile trace;
    TraceLog log(watcher.platform());
    std::string error;
    EXPECT_TRUE(log.create(trace.path, error)) << error;
    StatusHud hud(log.platform(), shownAtStart, toggle);
    hud.showScoreOf(told);
    hud.setCornerLine(corner);
    runProgram(withHud ? hud.platform() : log.platform(), seed, game);
    EXPECT_TRUE(log.finish()) << log.error();
    HudRun run{trace.text(), watcher.shown, {}, hud.score()};
    for (const script::GameShot& shot : live.afterFlip())
        run.left.push_back(shot.screenHash);
    return run;
}

// Which frames showed something other than what they left behind.
std::vector<bool> overlaidFrames(const HudRun& run)
{
    std::vector<bool> overlaid;
    for (size_t i = 0; i < run.shown.size() && i < run.left.size(); ++i)
        overlaid.push_back(run.shown[i] != run.left[i]);
    return overlaid;
}

TEST(StatusHud, ShowsAtEveryFlipAndLeavesTheGameAsWithoutIt)
{
    const HudRun plain = playRun(false, false, nullptr);
    const HudRun shown = playRun(true, true, nullptr);
    ASSERT_EQ(plain.left.size(), static_cast<size_t>(frames));
    EXPECT_NE(plain.trace.find(" s=2 "), std::string::npos);  // the script reaches a winner screen
    EXPECT_EQ(shown.trace, plain.trace);
    EXPECT_EQ(shown.left, plain.left);
    EXPECT_EQ(plain.shown, plain.left);
    EXPECT_EQ(overlaidFrames(shown), std::vector<bool>(frames, true));
    EXPECT_EQ(shown.score.wins(0), 1u);
    EXPECT_EQ(shown.score.wins(1), 1u);
}

// A spectator's corner line ("3 WATCHING") shows at every flip, the overlay hidden, and comes back off.
TEST(StatusHud, TheCornerLineShowsAtEveryFlipAndLeavesTheGameAsWithoutIt)
{
    const HudRun plain = playRun(false, false, nullptr);
    const HudRun cornered = playRun(true, false, nullptr, nullptr, "3 WATCHING");
    EXPECT_EQ(cornered.trace, plain.trace);
    EXPECT_EQ(cornered.left, plain.left);
    EXPECT_EQ(overlaidFrames(cornered), std::vector<bool>(frames, true));
}

TEST(StatusHud, KeepsTheScoreWhileHiddenAndTogglesWhenAsked)
{
    // Asked in the frames numbered 5 and 12 of the run (from 1): shown from 5 to 11.
    static int inputs = 0;
    inputs = 0;
    const HudRun toggled = playRun(true, false, [] {
        ++inputs;
        return inputs == 5 || inputs == 12;
    });
    std::vector<bool> expected(frames, false);
    for (int frame = 5; frame <= 11; ++frame)
        expected[static_cast<size_t>(frame - 1)] = true;
    EXPECT_EQ(overlaidFrames(toggled), expected);
    EXPECT_EQ(toggled.trace, playRun(false, false, nullptr).trace);
    EXPECT_EQ(toggled.score.wins(0), 1u);
    EXPECT_EQ(toggled.score.wins(1), 1u);
}

// While watching, the overlay shows the score it is told to (the frame shown's), not its own count.
TEST(StatusHud, ShowsTheScoreItIsToldToShow)
{
    const HudRun own = playRun(true, true, nullptr);
    const SessionScore none;
    const HudRun told = playRun(true, true, nullptr, &none);
    EXPECT_EQ(told.trace, own.trace);
    ASSERT_EQ(told.shown.size(), own.shown.size());
    // The same until the first win is counted (its player goes out in frame 10), different ever after.
    size_t firstDifferent = 0;
    while (firstDifferent < told.shown.size() && told.shown[firstDifferent] == own.shown[firstDifferent])
        ++firstDifferent;
    EXPECT_GE(firstDifferent, 10u);
    EXPECT_LT(firstDifferent, 15u);
    for (size_t frame = firstDifferent; frame < told.shown.size(); ++frame)
        EXPECT_NE(told.shown[frame], own.shown[frame]) << "frame " << frame + 1;
}

}  // namespace
