// Snapshots: a game saved between two frames and restored plays on exactly as it
// would have, from any frame of any state, into any game.
#include "loop/snapshot.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "loop/game_loop.h"
#include "replay/key_script.h"
#include "replay/script_input.h"
#include "replay/trace.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string goldenDir = RINGMOTE_GOLDEN_DIR;

std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Seed 1 and the winner-restart script: play, a winner at frame 614, the winner
// screen, a new match at 631, Escape at 790.
class Snapshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(loadKeyScript(goldenDir + "/keys/winner-restart.keys", script, error)) << error;
        expected = linesOf(goldenDir + "/expected/winner-restart.trace");
        ASSERT_EQ(expected.size(), 790u);
    }

    // Frames until Exit, with the trace lines of the first `traced` of them and of
    // the last (hashing the screen is most of a frame's time); a snapshot is saved
    // after each frame in `saveAfter`.
    std::vector<std::string> playOn(GameState& game, size_t traced = SIZE_MAX,
                                    const std::vector<int32_t>& saveAfter = {})
    {
        const ScriptInput input(script);
        std::vector<std::string> lines;
        for (size_t played = 1; game.state != MatchState::Exit; ++played) {
            stepFrame(game, input.inputAt(frameCounter + 1));
            if (played <= traced || game.state == MatchState::Exit)
                lines.push_back(traceLine(frameCounter, game));
            for (const int32_t frame : saveAfter)
                if (frame == frameCounter)
                    saveSnapshot(game, saved[frame]);
        }
        return lines;
    }

    // The golden lines that playOn(game, traced) gives from after `frame` on.
    std::vector<std::string> expectedAfter(int32_t frame, size_t traced) const
    {
        const size_t first = static_cast<size_t>(frame);
        std::vector<std::string> lines(expected.begin() + first,
                                       expected.begin() + std::min(expected.size(), first + traced));
        if (first + traced < expected.size())
            lines.push_back(expected.back());
        return lines;
    }

    KeyScript script;
    std::vector<std::string> expected;
    std::map<int32_t, GameSnapshot> saved;
};

}  // namespace

TEST_F(Snapshots, RestoredGamesPlayOnLineForLine)
{
    startTestProgram(1);
    GameState game;
    GameSnapshot atStart;
    saveSnapshot(game, atStart);
    // Playing, the winning frame, the winner screen, the frame that ends the match
    // (saved before the next starts), the new match's first frame, and late in it.
    const std::vector<int32_t> frames = {1, 300, 613, 614, 620, 630, 631, 700, 789};
    const std::vector<std::string> lines = playOn(game, SIZE_MAX, frames);
    ASSERT_EQ(lines, expected) << "stepFrame plays the golden run";

    constexpr size_t traced = 24;
    for (const int32_t frame : frames) {
        SCOPED_TRACE("restored after frame " + std::to_string(frame));
        // Into a game left at the run's end, with its screen and generator elsewhere.
        restoreSnapshot(saved[frame], game);
        EXPECT_EQ(playOn(game, traced), expectedAfter(frame, traced));
    }

    // Into a game of its own, from before the first match.
    GameState fresh;
    restoreSnapshot(atStart, fresh);
    EXPECT_EQ(playOn(fresh, traced), expectedAfter(0, traced));
}

TEST_F(Snapshots, ASnapshotIsAValueOfItsOwn)
{
    startTestProgram(1);
    GameState game;
    playOn(game, 0, {300});
    GameSnapshot copy = saved[300];
    // The original is overwritten by a later save; the copy still holds frame 300.
    restoreSnapshot(saved[300], game);
    for (int i = 0; i < 50; ++i)
        stepFrame(game, FrameInput{});
    saveSnapshot(game, saved[300]);
    restoreSnapshot(copy, game);
    EXPECT_EQ(traceLine(frameCounter, game), expected[299]);
    EXPECT_EQ(playOn(game, 10), expectedAfter(300, 10));
}
