// The frame loop and the match loop, driven through a scripted platform.
#include "loop/game_loop.h"

#include "core/frame_counter.h"
#include "core/keys.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "match/match.h"
#include "platform/video.h"
#include "support/scripted_platform.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Reseeds the generator, so whatever random state the game had is lost. The tests call it only
// once the run is over, to compare its number with the draws the script recorded.
int firstDrawOfSeed(unsigned seed)
{
    seedRandom(seed);
    return gameRandom.next();
}

// Holds only for a shot taken before the match has played a step, since the first step may already
// move the heads and followers. A failed ASSERT leaves this function but not the test that called
// it.
void expectFreshMatch(const script::GameShot& shot)
{
    EXPECT_EQ(shot.state, MatchState::Playing);
    ASSERT_TRUE(shot.hasPlayers);
    // Positions are in eighths of a pixel: 800 is column 100, 7392 is column 924 and the shared y
    // of 3072 is row 384.
    const int32_t startX[2] = {800, 7392};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const script::PlayerShot& player = shot.players[i];
        EXPECT_EQ(player.x, startX[i]);
        EXPECT_EQ(player.y, 3072);
        EXPECT_EQ(player.damage, 0.0);
        EXPECT_TRUE(player.alive);
        // Asserted before the loop, because an empty swarm would pass the loop without a single
        // check.
        ASSERT_EQ(player.followers.size(), 10u);
        for (const Mote& follower : player.followers) {
            EXPECT_EQ(follower.x, startX[i]);
            EXPECT_EQ(follower.y, 3072);
        }
    }
}

// Compares exactly, with no tolerance: a single step of movement or jitter in either shot must
// show. Damage and the alive flag are not compared.
void expectSamePlayers(const script::GameShot& a, const script::GameShot& b)
{
    ASSERT_TRUE(a.hasPlayers && b.hasPlayers);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const script::PlayerShot& pa = a.players[i];
        const script::PlayerShot& pb = b.players[i];
        EXPECT_EQ(pa.x, pb.x);
        EXPECT_EQ(pa.y, pb.y);
        EXPECT_EQ(pa.vx, pb.vx);
        EXPECT_EQ(pa.vy, pb.vy);
        EXPECT_EQ(pa.radius, pb.radius);
        // The loop indexes both swarms by the size of the first, so unequal sizes must stop here.
        ASSERT_EQ(pa.followers.size(), pb.followers.size());
        for (size_t k = 0; k < pa.followers.size(); ++k) {
            EXPECT_EQ(pa.followers[k].x, pb.followers[k].x);
            EXPECT_EQ(pa.followers[k].y, pb.followers[k].y);
            EXPECT_EQ(pa.followers[k].vx, pb.followers[k].vx);
            EXPECT_EQ(pa.followers[k].vy, pb.followers[k].vy);
        }
    }
}

// Runs in the middle of a frame, after the key-time shot and before play. The frame then finds one
// player alive and ends with a winner at once.
void putOutSecondPlayer(GameState& game)
{
    game.players[1].alive = false;
}

void putOutFirstPlayer(GameState& game)
{
    game.players[0].alive = false;
}

// Frame 0: the first player plays alone and wins. 1: the winner screen. 2: a close
// request on it. 3: a new match, which the second player wins at once. 4: the winner
// screen, ended by the second player's key. 5: a third match.
void runSessionThroughWinnerScreens(GameState& game, ScriptedPlatform& script)
{
    openTestScreen();
    // The shots and the two tampering steps all work on this game, so it is named before the loop
    // starts.
    script.watch(&game);
    script.tamperAt(0, putOutSecondPlayer);
    script.sendEvent(2, quitEvent);
    script.tamperAt(3, putOutFirstPlayer);
    script.holdKey(4, keyReturn);
    script.stopAfter(6);
    runMatches(game, script.platform());
}

}  // namespace

TEST(GameLoop, EscapeHeldFromTheStartEndsTheProgramAfterOneDrawnFrame)
{
    ScriptedPlatform script;
    script.holdKeyFrom(0, keyEscape);
    EXPECT_EQ(gameMain(script.platform(), 42), 0);
    // Escape is acted on within the frame, yet the frame is still finished: one flip, and the shot
    // taken after it already holds Exit.
    EXPECT_EQ(script.flips(), 1);
    ASSERT_EQ(script.afterFlip().size(), 1u);
    EXPECT_EQ(script.afterFlip()[0].state, MatchState::Exit);
    EXPECT_EQ(script.callLog(), "TIFA");
}

TEST(GameLoop, CloseRequestInPlayingFrameSkipsPlayAndStartsFreshMatch)
{
    openTestScreen();
    GameState game;
    ScriptedPlatform script;
    script.watch(&game);
    script.sendEvent(0, 2);  // a key press: not acted on
    script.sendEvent(0, 4);  // mouse motion: not acted on
    script.sendEvent(1, quitEvent);
    script.stopAfter(3);
    runMatches(game, script.platform());

    // One input a frame; the quit frame does no play work but still flips.
    EXPECT_EQ(script.callLog(), "TIFATIFATIFA");
    const auto& after = script.afterFlip();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].state, MatchState::Playing);
    // The match is over but its players are still there. The next match is set up only at the
    // start of frame 2, which is why this shot can be compared with the one before.
    EXPECT_EQ(after[1].state, MatchState::MatchOver);

    // The quit frame moves nothing, draws nothing and takes no random draw;
    // the play frame before it does draw, so the probe can tell.
    expectSamePlayers(after[0], after[1]);
    EXPECT_EQ(after[1].screenHash, after[0].screenHash);
    // Each frame has its own seed, and the script takes one draw after the flip. That draw is the
    // seed's first number only if the frame itself drew nothing.
    EXPECT_EQ(after[1].firstDrawAfter, firstDrawOfSeed(ScriptedPlatform::seedOfFrame(1)));
    EXPECT_NE(after[0].firstDrawAfter, firstDrawOfSeed(ScriptedPlatform::seedOfFrame(0)));

    // Three frames but two key readings, as the quit frame reads none. Index 1 is therefore frame
    // 2, the first of the new match.
    ASSERT_EQ(script.atKeyRead().size(), 2u);
    expectFreshMatch(script.atKeyRead()[1]);
    EXPECT_EQ(game.state, MatchState::Exit);
}

TEST(GameLoop, CloseRequestOrPlayerKeyOnWinnerScreenStartsNewMatch)
{
    GameState game;
    ScriptedPlatform script;
    runSessionThroughWinnerScreens(game, script);

    const auto& after = script.afterFlip();
    ASSERT_EQ(after.size(), 6u);
    // States as each frame leaves them. Frame 3 begins a new match and still shows Winner, because
    // its first player is put out before play.
    const MatchState states[6] = {MatchState::Winner, MatchState::Winner,    MatchState::MatchOver,
                                  MatchState::Winner, MatchState::MatchOver, MatchState::Playing};
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_EQ(after[frame].state, states[frame]) << "frame " << frame;
    EXPECT_EQ(after[0].winnerIndex, 0);
    EXPECT_EQ(after[3].winnerIndex, 1);
    // The close request comes before the winner screen would be painted.
    EXPECT_EQ(after[2].screenHash, after[1].screenHash);

    // Keys are read in frames 0, 1, 3, 4 and 5; frames 3 and 5 open new matches.
    const auto& atKeys = script.atKeyRead();
    ASSERT_EQ(atKeys.size(), 5u);
    // Index 2 is frame 3, since frame 2 reads no keys. The shot must come before the tampering, or
    // the first player would not be alive in it.
    expectFreshMatch(atKeys[2]);
    expectFreshMatch(atKeys[4]);
}

TEST(GameLoop, FrameCounterRunsOnThroughMatchesWinnerAndQuitFrames)
{
    GameState game;
    // The counter is a global that other tests in the same process also move, so its value is read
    // and not taken to be zero.
    const int32_t before = frameCounter;
    ScriptedPlatform script;
    runSessionThroughWinnerScreens(game, script);

    const auto& after = script.afterFlip();
    ASSERT_EQ(after.size(), 6u);
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_EQ(after[frame].frameCounter, before + frame + 1) << "frame " << frame;
}

TEST(GameLoop, WaitForFrameEndEndsOnTheFirstReadingThirtyThreeMillisecondsOn)
{
    // The last reading follows from the others: firstReading + step * (readings - 1), modulo 2^32.
    // For the coarse clock that is 1000 + 5 * 7 = 1035.
    struct Case {
        const char* name;
        uint32_t start;
        uint32_t firstReading;
        uint32_t step;
        int readings;
        uint32_t lastReading;
    };
    // The wrapped cases need elapsed time as an unsigned difference: 0x11 - 0xFFFFFFF0 is 33,
    // while 0x10 gives 32 and needs one more reading.
    const Case cases[] = {
        {"from the frame's start", 1000, 1000, 1, 34, 1033},
        {"coarse clock passes 33", 1000, 1000, 5, 8, 1035},
        {"clock wraps during the wait", 0xFFFFFFF0u, 0xFFFFFFF0u, 1, 34, 0x11},
        {"wrapped one short of 33", 0xFFFFFFF0u, 0x10, 1, 2, 0x11},
        {"work took exactly 33", 500, 533, 1, 1, 533},
        {"work took longer", 500, 900, 1, 1, 900},
        {"work took longer, across the wrap", 0xFFFFFFF0u, 0x30, 1, 1, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform script;
        script.setClock(c.firstReading, c.step);
        waitForFrameEnd(script.platform(), c.start);
        EXPECT_EQ(script.clockReadings(), c.readings);
        EXPECT_EQ(script.lastClockReading(), c.lastReading);
    }
}

TEST(GameLoop, PacedFrameTakesItsStartBeforeEventsAndWaitsAfterTheFlip)
{
    struct Case {
        const char* name;
        uint32_t first;
        uint32_t step;
        int waitReadings;
    };
    // The first reading is the frame's start, so the wait sees 5001 to 5033, which is 33 readings.
    // With a step of 40 its first reading is 5040, already late enough.
    const Case cases[] = {
        {"quick frame", 5000, 1, 33},
        {"quick frame across the wrap", 0xFFFFFFFFu, 1, 33},
        {"slow frame", 5000, 40, 1},
    };
    openTestScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState game;
        seedRandom(1);
        // runFrame plays one frame of a match that is already set up, so the test starts the match
        // itself and ends it on each pass.
        startMatch(game);
        ScriptedPlatform script;
        script.setClock(c.first, c.step);
        runFrame(game, script.platform(true));
        EXPECT_EQ(frameStart, c.first);
        EXPECT_EQ(script.callLog(), "TIFA" + std::string(c.waitReadings, 'T'));
        EXPECT_EQ(game.state, MatchState::Playing);
        endMatch(game);
    }
}

// The title screen and the page start one game after another in one process: each
// must play as a fresh program would, whatever the game before it left on the screen.
TEST(GameLoop, AProgramStartedAgainPlaysFrameForFrameAsAFreshOne)
{
    const auto playSession = [](unsigned seed, int frames) {
        ScriptedPlatform script;
        script.keepRandom();
        script.holdKey(40, keyFirstPlayer);
        script.holdKeyFrom(60, keyReturn);
        script.stopAfter(frames);
        EXPECT_EQ(gameMain(script.platform(), seed), 0);
        return script.afterFlip();
    };
    const auto first = playSession(11, 300);
    ASSERT_TRUE(startedUp());
    playSession(12, 500);  // another game, longer, leaves other pixels, flags and frames behind
    const auto again = playSession(11, 300);
    ASSERT_EQ(first.size(), again.size());
    for (size_t frame = 0; frame < first.size(); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(first[frame].frameCounter, again[frame].frameCounter);
        EXPECT_EQ(first[frame].screenHash, again[frame].screenHash);
        EXPECT_EQ(first[frame].firstDrawAfter, again[frame].firstDrawAfter);
    }
    EXPECT_EQ(again.front().frameCounter, 1);
}
