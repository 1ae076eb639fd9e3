// Watching a recording with the control keys: the speeds and captions, the
// bounded shelf of snapshots, and jumps that land on exactly the frame a
// straight run reaches, trace line and screen hash alike.
#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "replay/key_script.h"
#include "replay/trace.h"
#include "replay/trace_log.h"
#include "support/scratch_file.h"
#include "support/scripted_platform.h"
#include "support/test_screen.h"
#include "watch/playback.h"
#include "watch/recording_cursor.h"
#include "watch/snapshot_shelf.h"
#include "watch/watch_controls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string goldenDir = RINGMOTE_GOLDEN_DIR;

std::vector<std::string> linesOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

ViewerKeys pressing(const std::string& keys)
{
    ViewerKeys pressed;
    for (const char key : keys) {
        pressed.pause += key == ' ';
        pressed.back += key == '<';
        pressed.forward += key == '>';
        pressed.faster += key == '^';
        pressed.slower += key == 'v';
        pressed.start += key == 'H';
    }
    return pressed;
}

TEST(WatchControls, SpeedsAndCaptions)
{
    struct Case {
        std::vector<std::string> presses;  // one ViewerKeys each, in turn
        const char* caption;               // at frame 42
        int framesPerPeriod;
        int periodsPerFrame;
    };
    const Case cases[] = {
        {{}, "Ringmote - frame 42", 1, 1},
        {{" "}, "Ringmote - frame 42 - paused", 1, 1},
        {{" ", " "}, "Ringmote - frame 42", 1, 1},
        {{"^"}, "Ringmote - frame 42 - 2x", 2, 1},
        {{"^", "^"}, "Ringmote - frame 42 - 4x", 4, 1},
        {{"^", "^", "^", "^", "^"}, "Ringmote - frame 42 - 8x", 8, 1},
        {{"v"}, "Ringmote - frame 42 - 1/2x", 1, 2},
        {{"v", "v", "v", "v"}, "Ringmote - frame 42 - 1/4x", 1, 4},
        {{"v", "v", "v", "^"}, "Ringmote - frame 42 - 1/2x", 1, 2},
        {{"^ "}, "Ringmote - frame 42 - paused - 2x", 2, 1},
        {{"^v"}, "Ringmote - frame 42", 1, 1},
    };
    for (const Case& c : cases) {
        WatchControls controls;
        for (const std::string& keys : c.presses)
            controls.apply(pressing(keys));
        EXPECT_EQ(controls.caption(42), c.caption);
        EXPECT_EQ(controls.framesPerPeriod(), c.framesPerPeriod) << c.caption;
        EXPECT_EQ(controls.periodsPerFrame(), c.periodsPerFrame) << c.caption;
    }
}

TEST(SnapshotShelf, StaysWithinItsCapacityAndCoversTheWholeRun)
{
    openTestScreen();
    const GameState game;
    SnapshotShelf shelf;
    constexpr int64_t lastFrame = 20000;
    for (int64_t frame = 0; frame <= lastFrame; ++frame) {
        shelf.offer(game, SessionScore{}, frame);
        ASSERT_LE(shelf.size(), SnapshotShelf::capacity);
    }
    // 150 doubled until 32 snapshots reach past 20000: 150, 300, 600, then 1200 apart.
    EXPECT_EQ(shelf.spacing(), 1200);
    EXPECT_EQ(shelf.size(), 17);  // 0, 1200, ..., 19200
    for (const int64_t frame : {int64_t{0}, int64_t{1199}, int64_t{1200}, int64_t{19199}, lastFrame}) {
        const int64_t found = shelf.latestAtOrBefore(frame).frame;
        EXPECT_LE(found, frame);
        EXPECT_GT(found + shelf.spacing(), frame);
        EXPECT_EQ(found % shelf.spacing(), 0);
    }
}

// Seed 1 and the winner-restart script, 790 frames: a winner at frame 614, the
// winner screen, a new match at 631, Escape at 790.
class Seeking : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(loadKeyScript(goldenDir + "/keys/winner-restart.keys", script, error)) << error;
        expected = linesOf(fileText(goldenDir + "/expected/winner-restart.trace"));
        ASSERT_EQ(expected.size(), 790u);
        ASSERT_TRUE(trace.create(traceFile.path, error)) << error;
        startTestProgram(1);
    }

    // The golden trace's first `count` lines, each with its newline.
    std::string expectedPrefix(size_t count) const
    {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += expected[i] + "\n";
        return text;
    }

    KeyScript script;
    std::vector<std::string> expected;
    ScratchFile traceFile;
    ScriptedPlatform unused;
    TraceLog trace{unused.platform()};
};

TEST_F(Seeking, EveryJumpLandsOnTheFrameAStraightRunReaches)
{
    RecordingCursor cursor(script, &trace);
    cursor.begin();
    // Forward past snapshots, back to between them, to the start, across the
    // winner and the new match, and past the end, which is the recording's Escape.
    const int64_t targets[] = {300, 163, 1, 2, 620, 451, 450, 449, 700, 615, 631, 150, 5000};
    for (const int64_t target : targets) {
        SCOPED_TRACE("jump to frame " + std::to_string(target));
        cursor.seekTo(target);
        const int64_t landed = std::min<int64_t>(target, 790);
        ASSERT_EQ(cursor.frame(), landed);
        ASSERT_EQ(frameCounter, landed);
        EXPECT_EQ(traceLine(frameCounter, cursor.game()), expected[landed - 1]);
    }
    EXPECT_TRUE(cursor.exited());
    // Each frame was traced once, when first played, however often it was replayed.
    ASSERT_TRUE(trace.finish()) << trace.error();
    EXPECT_EQ(traceFile.text(), expectedPrefix(790));
}

// The matches won, as the status overlay shows them, are those of a straight run to the
// frame a jump lands on: the winner of frame 614 counts from there on, and not before.
TEST_F(Seeking, AJumpTakesTheSessionsScoreWithIt)
{
    RecordingCursor cursor(script, nullptr);
    cursor.begin();
    const struct {
        int64_t frame;
        uint32_t firstWins, secondWins;
    } landings[] = {{700, 1, 0}, {86, 0, 0}, {614, 1, 0}, {613, 0, 0}, {1, 0, 0}, {790, 1, 0}, {300, 0, 0}};
    for (const auto& landing : landings) {
        SCOPED_TRACE("jump to frame " + std::to_string(landing.frame));
        cursor.seekTo(landing.frame);
        EXPECT_EQ(cursor.score().wins(0), landing.firstWins);
        EXPECT_EQ(cursor.score().wins(1), landing.secondWins);
    }
}

TEST_F(Seeking, ARecordingsLastFrameIsAsFarAsItGoes)
{
    script.lastFrame = 500;  // a run stopped by a signal at frame 500
    RecordingCursor cursor(script, &trace);
    cursor.begin();
    cursor.seekTo(650);
    EXPECT_EQ(cursor.frame(), 500);
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_FALSE(cursor.exited());
    cursor.stepForward();
    EXPECT_EQ(cursor.frame(), 500);
    cursor.seekTo(333);
    EXPECT_FALSE(cursor.atEnd());
    EXPECT_EQ(traceLine(frameCounter, cursor.game()), expected[332]);
    ASSERT_TRUE(trace.finish()) << trace.error();
    EXPECT_EQ(traceFile.text(), expectedPrefix(500));
}

// The control keys pressed in each period of a playback, from its first (1), and
// what the playback showed after each period, noted as the next one asks for keys.
std::map<int, std::string> scriptedPresses;
const Playback* watched = nullptr;
struct Shown {
    int64_t frame;
    std::string caption;
};
std::vector<Shown> shownAfter;  // index 0: before the first period

ViewerKeys scriptedControlKeys()
{
    shownAfter.push_back({watched->frame(), watched->caption()});
    const auto found = scriptedPresses.find(static_cast<int>(shownAfter.size()));
    return found == scriptedPresses.end() ? ViewerKeys{} : pressing(found->second);
}

TEST_F(Seeking, ThePlaybackPausesJumpsAndChangesSpeedAsTheViewerAsks)
{
    struct Step {
        int period;
        const char* keys;
        int64_t frame;  // shown after that period
        const char* caption;
    };
    const Step steps[] = {
        {10, "", 10, "Ringmote - frame 10"},
        {11, " ", 10, "Ringmote - frame 10 - paused"},
        {12, "<", 1, "Ringmote - frame 1 - paused"},
        {13, ">", 151, "Ringmote - frame 151 - paused"},
        {14, ">", 301, "Ringmote - frame 301 - paused"},
        {15, "<", 151, "Ringmote - frame 151 - paused"},
        {20, "", 151, "Ringmote - frame 151 - paused"},
        {21, " ^", 153, "Ringmote - frame 153 - 2x"},
        {22, "^", 157, "Ringmote - frame 157 - 4x"},
        {23, "^", 165, "Ringmote - frame 165 - 8x"},
        {24, "^", 173, "Ringmote - frame 173 - 8x"},  // as fast as it goes
        {25, "v", 177, "Ringmote - frame 177 - 4x"},
        {26, "v", 179, "Ringmote - frame 179 - 2x"},
        {27, "v", 180, "Ringmote - frame 180"},
        // Each frame now stays two, then four periods: 180 was first shown in period 27.
        {28, "v", 180, "Ringmote - frame 180 - 1/2x"},
        {29, "v", 180, "Ringmote - frame 180 - 1/4x"},
        {30, "", 180, "Ringmote - frame 180 - 1/4x"},
        {31, "", 181, "Ringmote - frame 181 - 1/4x"},
        {32, "H", 1, "Ringmote - frame 1 - 1/4x"},
        {33, "^", 1, "Ringmote - frame 1 - 1/2x"},
        {34, "^", 2, "Ringmote - frame 2"},
        {35, "", 3, "Ringmote - frame 3"},
    };
    scriptedPresses.clear();
    shownAfter.clear();
    for (const Step& step : steps)
        scriptedPresses[step.period] = step.keys;
    ScriptedPlatform viewer;
    viewer.keepRandom();
    viewer.setClock(0, 0);  // no time passes: every jump lands within its period
    // Escape in period 36, which then ends the playback; the scripted platform
    // numbers its frames by flips, and 25 periods up to then changed the frame.
    viewer.holdKey(25, keyEscape);
    TraceLog log(viewer.platform());
    std::string error;
    ASSERT_TRUE(log.create(traceFile.path + ".played", error)) << error;
    Playback playback(viewer.platform(), script, &log, scriptedControlKeys);
    watched = &playback;
    playback.run();
    ASSERT_TRUE(log.finish()) << log.error();
    ASSERT_EQ(shownAfter.size(), 36u);
    for (const Step& step : steps) {
        SCOPED_TRACE("period " + std::to_string(step.period));
        EXPECT_EQ(shownAfter[step.period].frame, step.frame);
        EXPECT_EQ(shownAfter[step.period].caption, step.caption);
    }
    EXPECT_EQ(playback.frame(), 4);
    EXPECT_EQ(traceLine(frameCounter, playback.game()), expected[3]);
    // Every frame played so far, in order, each once; a flip for each period that moved.
    EXPECT_EQ(fileText(traceFile.path + ".played"), expectedPrefix(301));
    std::remove((traceFile.path + ".played").c_str());
    EXPECT_EQ(viewer.flips(), 10 + 4 + 7 + 1 + 1 + 3);
}

// Three quick presses of Right in one period jump three times; the frames on the way,
// never played before and traced as they are played, come over several periods, each
// shown, instead of stalling the window until the last.
TEST_F(Seeking, EveryPressJumpsAndAJumpForwardShowsTheFramesItPasses)
{
    scriptedPresses = {{4, ">>>"}};
    shownAfter.clear();
    ScriptedPlatform viewer;
    viewer.keepRandom();
    viewer.setClock(0, 1);  // each reading of the clock a millisecond later
    viewer.holdKey(45, keyEscape);
    TraceLog log(viewer.platform());
    std::string error;
    ASSERT_TRUE(log.create(traceFile.path + ".jumped", error)) << error;
    Playback playback(viewer.platform(), script, &log, scriptedControlKeys);
    watched = &playback;
    playback.run();
    ASSERT_TRUE(log.finish()) << log.error();
    ASSERT_GT(shownAfter.size(), 10u);
    EXPECT_EQ(shownAfter[3].frame, 3);
    const int64_t landing = 3 + 3 * Playback::jumpFrames;
    size_t period = 4;
    for (; period < shownAfter.size() && shownAfter[period].frame < landing; ++period) {
        EXPECT_GT(shownAfter[period].frame, shownAfter[period - 1].frame) << "period " << period;
        EXPECT_LE(shownAfter[period].frame - shownAfter[period - 1].frame, int64_t{Playback::jumpWorkMs})
            << "period " << period;
    }
    EXPECT_GT(period - 4, 10u) << "periods on the way";
    ASSERT_LT(period, shownAfter.size());
    EXPECT_EQ(shownAfter[period].frame, landing) << "the jump lands where three jumps land";
    // Play goes on from there, a frame a period.
    EXPECT_EQ(playback.frame(), landing + static_cast<int64_t>(shownAfter.size() - 1 - period) + 1);
    EXPECT_EQ(traceLine(frameCounter, playback.game()), expected[static_cast<size_t>(playback.frame()) - 1]);
    EXPECT_EQ(fileText(traceFile.path + ".jumped"), expectedPrefix(static_cast<size_t>(playback.frame())));
    std::remove((traceFile.path + ".jumped").c_str());
}

}  // namespace
