// The computer player: the key it chooses where the right one is plain, its
// reproducible play, and its fairness (the game's random stream is never touched).
#include "computer/computer_player.h"

#include "computer/computer_sides.h"
#include "core/frame_counter.h"
#include "core/random.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "support/match_layout.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

GameState strikerSituation(int me, int32_t ourFollowers, int32_t rivalFollowers, double rivalDamage)
{
    // The rival sits still at (500, 384), our head at (800, 384). One of our
    // followers flies straight at the rival from 60 pixels away: holding lets it
    // fly on and strike; letting go pulls it back towards our head before it arrives.
    GameState game = matchInPlay();
    setUpPlayer(game.players[1 - me], 500, 384, rivalFollowers, rivalDamage);
    setUpPlayer(game.players[me], 800, 384, ourFollowers, 0.0);
    Mote& striker = game.players[me].follower(1);
    striker.x = toEighths(560);
    striker.vx = -30;
    return game;
}

GameState lastFollowerSituation(int me)
{
    // The rival is one hit from the end and we have two followers: the strike wins.
    return strikerSituation(me, 2, 10, 18.0);
}

GameState rivalBetweenSituation(int me)
{
    // One hit from the end, our head rests at (600, 384) and our swarm at
    // (400, 384), with the rival and its tight swarm at (500, 384) between them:
    // holding drags our head through their swarm, while letting go brings our
    // swarm back through the rival's head.
    GameState game = matchInPlay();
    setUpPlayer(game.players[1 - me], 500, 384, 10, 0.0);
    setUpPlayer(game.players[me], 600, 384, 10, 18.0);
    for (int32_t f = 0; f < 10; ++f)
        game.players[me].follower(f).x = toEighths(400);
    return game;
}

GameState strikeWhenRivalHoldsSituation(int me)
{
    // One hit from the end, our head rests at (500, 384) with our swarm to the
    // left at (400, 384). The rival's head is 150 pixels to the right, one of its
    // followers flying straight at us from 60 pixels away: let go, the rival
    // pulls it back short of us; held, it strikes. Holding our own key draws our
    // head left towards our swarm, out of its way.
    GameState game = matchInPlay();
    setUpPlayer(game.players[me], 500, 384, 10, 18.0);
    for (int32_t f = 0; f < 10; ++f)
        game.players[me].follower(f).x = toEighths(400);
    setUpPlayer(game.players[1 - me], 650, 384, 10, 0.0);
    Mote& striker = game.players[1 - me].follower(1);
    striker.x = toEighths(560);
    striker.vx = -30;
    return game;
}

GameState lastFollowersSituation(int me)
{
    // As "last follower strikes", but the rival is unhurt and has twelve
    // followers: a strike spends one of our last two for a hit that it soon
    // mends. Letting go keeps the follower.
    return strikerSituation(me, 2, 12, 0.0);
}

// The computer's player and its rival, laid out for one situation; the
// computer plays `me` (0 or 1).
struct Situation {
    const char* name;
    GameState (*layOut)(int me);
    int me;
    bool expectHeld;
};

TEST(ComputerPlayer, ChoosesThePlainKey)
{
    buildFieldOnce();
    frameCounter = 1001;
    const std::vector<Situation> situations = {
        {"last follower strikes", lastFollowerSituation, 0, true},
        {"last follower strikes", lastFollowerSituation, 1, true},
        {"rival between", rivalBetweenSituation, 0, false},
        {"rival between", rivalBetweenSituation, 1, false},
        {"strike when the rival holds", strikeWhenRivalHoldsSituation, 0, true},
        {"strike when the rival holds", strikeWhenRivalHoldsSituation, 1, true},
        {"last followers kept", lastFollowersSituation, 0, false},
        {"last followers kept", lastFollowersSituation, 1, false},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(std::string(s.name) + " as player " + std::to_string(s.me + 1));
        const GameState game = s.layOut(s.me);
        ComputerPlayer computer(s.me, ComputerLevel::hard, 1);
        EXPECT_EQ(computer.keyFor(game, frameCounter), s.expectHeld);
    }
}

TEST(ComputerPlayer, SlipsNeverTakeAPlanItSeesLosing)
{
    // Where holding on for more than a few frames loses the match, the easy
    // level (late by three frames, slipping often) at most taps the key, for
    // every seed of its own stream: a slip is never a plan it sees losing.
    buildFieldOnce();
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GameState game = rivalBetweenSituation(0);
        ComputerPlayer computer(0, ComputerLevel::easy, seed);
        for (int32_t frame = 1001; frame <= 1013; ++frame) {
            const bool held = computer.keyFor(game, frame);
            // Three late frames, then at most a tap of three.
            if (frame <= 1003 || frame >= 1007) {
                EXPECT_FALSE(held) << "frame " << frame;
            }
        }
    }
}

TEST(ComputerPlayer, KeepsItsLastFollowersWithoutSlipping)
{
    // Down to its last two followers against an unhurt swarm of twelve, the easy
    // level (slipping one time in two) plays its best plan whatever its seed: no
    // slip spends a follower. Its first decided key lets go, pulling the striker back.
    buildFieldOnce();
    std::vector<bool> firstSeedKeys;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GameState game = lastFollowersSituation(0);
        ComputerPlayer computer(0, ComputerLevel::easy, seed);
        std::vector<bool> keys;
        for (int32_t frame = 1001; frame <= 1030; ++frame)
            keys.push_back(computer.keyFor(game, frame));
        EXPECT_FALSE(keys[3]);
        if (seed == 1)
            firstSeedKeys = keys;
        EXPECT_EQ(keys, firstSeedKeys);
    }
}

TEST(ComputerPlayer, LateLevelsStopTradingSooner)
{
    // Five followers against an unhurt swarm of twelve, one of them flying at
    // the rival's head: easy and normal, whose look-ahead misjudges a close
    // fight more often, let go and keep it; hard still trades the hit.
    buildFieldOnce();
    frameCounter = 1001;
    const struct {
        ComputerLevel level;
        bool expectHeld;
    } levels[] = {{ComputerLevel::easy, false}, {ComputerLevel::normal, false}, {ComputerLevel::hard, true}};
    for (const auto& l : levels) {
        for (int me = 0; me < 2; ++me) {
            SCOPED_TRACE("level " + std::to_string(static_cast<int>(l.level)) + " as player " + std::to_string(me + 1));
            const GameState game = strikerSituation(me, 5, 12, 0.0);
            ComputerPlayer computer(me, l.level, 1);
            // The decided key reaches the game after the level's reaction delay.
            bool held = false;
            for (int32_t frame = 1001; frame <= 1004; ++frame) {
                const bool key = computer.keyFor(game, frame);
                held = held || key;
            }
            EXPECT_EQ(held, l.expectHeld);
        }
    }
}

// Keys of both computer players over a run of whole frames from a seed.
std::vector<FrameInput> playComputerAgainstComputer(uint32_t seed, uint32_t computerSeed, int frames,
                                                    ComputerLevel firstLevel = ComputerLevel::normal,
                                                    ComputerLevel secondLevel = ComputerLevel::easy)
{
    openTestScreen();
    buildFieldOnce();
    frameCounter = 0;
    seedRandom(seed);
    GameState game;
    ComputerPlayer first(0, firstLevel, computerSeed);
    ComputerPlayer second(1, secondLevel, computerSeed);
    std::vector<FrameInput> keys;
    for (int i = 0; i < frames; ++i) {
        startMatchIfOver(game);
        advanceFrameCounter();
        const RandomStream before = gameRandom;
        FrameInput input;
        input.firstPlayer = first.keyFor(game, frameCounter);
        input.secondPlayer = second.keyFor(game, frameCounter);
        // The computer decides from what it sees, never from the game's coming draws.
        EXPECT_EQ(gameRandom, before) << "frame " << frameCounter;
        keys.push_back(input);
        playInput(game, input);
    }
    endMatch(game);
    return keys;
}

TEST(ComputerPlayer, PlaysTheSameForTheSameSeedAndLeavesTheGameStreamAlone)
{
    const std::vector<FrameInput> once = playComputerAgainstComputer(5, 5, 400);
    EXPECT_EQ(playComputerAgainstComputer(5, 5, 400), once);
    // Its errors come from its own stream, seeded apart from the game's.
    EXPECT_NE(playComputerAgainstComputer(5, 6, 400), once);
    int held = 0;
    for (const FrameInput& input : once)
        held += input.firstPlayer + input.secondPlayer;
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 800);
    // Hard replays risky lines with a jitter drawn from its own stream: the same
    // keys again, and the game's stream untouched (checked frame by frame).
    const std::vector<FrameInput> hard =
        playComputerAgainstComputer(5, 5, 600, ComputerLevel::hard, ComputerLevel::hard);
    EXPECT_EQ(playComputerAgainstComputer(5, 5, 600, ComputerLevel::hard, ComputerLevel::hard), hard);
}

TEST(ComputerSides, ReadsOnePlayerOrBothWithALevel)
{
    ComputerSides players;
    std::string error;
    ASSERT_TRUE(addComputerSide("1:easy", players, error)) << error;
    ASSERT_TRUE(addComputerSide("2", players, error)) << error;
    EXPECT_TRUE(players.plays[0] && players.plays[1]);
    EXPECT_EQ(players.level[0], ComputerLevel::easy);
    EXPECT_EQ(players.level[1], ComputerLevel::normal);
    for (const char* bad : {"", "0", "3", "both:", ":hard", "1:Hard", "1:hard:x", "2 "}) {
        ComputerSides fresh;
        EXPECT_FALSE(addComputerSide(bad, fresh, error)) << bad;
        EXPECT_FALSE(fresh.any()) << bad;
    }
}

}  // namespace
