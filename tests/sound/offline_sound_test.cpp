// The sound of a run rendered for a video: 1600 samples a frame, each frame's
// sounds starting at its first sample, silence where nothing sounds, the same
// on every render, and the pan on the side where it happened.
#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "sound/offline_sound.h"
#include "support/match_layout.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

using Block = std::array<int16_t, 2 * OfflineSound::samplesPerFrame>;

bool silent(const int16_t* from, const int16_t* to)
{
    return std::all_of(from, to, [](int16_t v) { return v == 0; });
}

// The sound of the first `frames` frames of a match in which the first player holds its key from frame 30.
std::vector<Block> renderMatch(int frames)
{
    startTestProgram(1);
    GameState game;
    OfflineSound sound;
    std::vector<Block> blocks(static_cast<size_t>(frames));
    for (Block& block : blocks) {
        FrameInput input;
        input.firstPlayer = frameCounter >= 30;
        stepFrame(game, input);
        sound.renderFrame(game, frameCounter, block.data());
    }
    return blocks;
}

TEST(OfflineSound, AMatchSoundsFromItsFirstSampleThenFallsSilentAndRendersTheSameAgain)
{
    const std::vector<Block> first = renderMatch(60);
    // The new match's sound starts at the very first sample of the first frame's block.
    EXPECT_NE(first[0][0] | first[0][1] | first[0][2] | first[0][3], 0);
    const EffectBank bank;
    const size_t soundingFrames = static_cast<size_t>(bank.sound(Effect::newMatch, -1).length) /
                                  OfflineSound::samplesPerFrame;
    EXPECT_FALSE(silent(first[soundingFrames].data(), first[soundingFrames].data() + 2)) << "still sounding";
    for (size_t f = soundingFrames + 1; f < first.size(); ++f)
        EXPECT_TRUE(silent(first[f].begin(), first[f].end())) << "frame " << f + 1;
    EXPECT_EQ(renderMatch(60), first);
}

TEST(OfflineSound, AHitSoundsInItsFrameOnTheSideOfTheHeadStruck)
{
    for (const int struck : {0, 1}) {
        SCOPED_TRACE(struck);
        startTestProgram(11);
        GameState game = matchInPlay();
        setUpPlayer(game.players[0], 100, 384, 10, 0.0);
        setUpPlayer(game.players[1], 924, 384, 10, 0.0);
        Mote& f = game.players[1 - struck].follower(0);
        f.x = game.players[struck].x;
        f.y = game.players[struck].y;
        OfflineSound sound;
        Block block{};
        frameCounter = 50;
        sound.renderFrame(game, frameCounter, block.data());
        EXPECT_TRUE(silent(block.begin(), block.end())) << "the first frame seen calls for nothing";
        stepFrame(game, FrameInput{});
        sound.renderFrame(game, frameCounter, block.data());
        EXPECT_FALSE(silent(block.data(), block.data() + 64)) << "the hit's sound starts with the frame";
        int64_t left = 0, right = 0;
        for (size_t i = 0; i < block.size(); i += 2) {
            left += std::abs(block[i]);
            right += std::abs(block[i + 1]);
        }
        EXPECT_GT(struck == 0 ? left : right, 3 * (struck == 0 ? right : left));
    }
}

}  // namespace
