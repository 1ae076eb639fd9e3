// The platform that gives the game its sound only watches: the run is the same
// with it or without, each new frame is told once (a frame shown again while the
// input is read, as the pause does, is not), and M mutes and unmutes.
#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "sound/sound_watch.h"
#include "support/match_layout.h"
#include "support/scripted_platform.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

namespace {

bool mutePressed = false;
bool pressedM()
{
    return mutePressed;
}

std::vector<uint64_t> screensOf(const ScriptedPlatform& run)
{
    std::vector<uint64_t> hashes;
    for (const script::GameShot& shot : run.afterFlip())
        hashes.push_back(shot.screenHash ^ static_cast<uint64_t>(shot.firstDrawAfter) << 32);
    return hashes;
}

ScriptedPlatform twoPlayerScript()
{
    ScriptedPlatform run;
    run.holdKey(20, keyFirstPlayer);
    run.holdKeyFrom(40, keyReturn);
    run.sendEvent(60, quitEvent);
    run.stopAfter(120);
    return run;
}

TEST(SoundWatch, TheRunIsTheSameWithSoundAndEachFrameIsToldOnce)
{
    ScriptedPlatform bare = twoPlayerScript();
    startTestProgram(4);
    gameMain(bare.platform(), 4);

    ScriptedPlatform heard = twoPlayerScript();
    SoundOutput card("test");
    SoundWatch sound(heard.platform(), card, pressedM, true);
    startTestProgram(4);
    gameMain(sound.platform(), 4);

    EXPECT_EQ(screensOf(heard), screensOf(bare));
    EXPECT_FALSE(card.playing()) << "SDL's dummy driver plays nothing: the card stays shut";
    EXPECT_EQ(card.framesTold(), 120u);
}

// An inner platform that shows the last frame again while it reads, as the pause does.
struct Pausing {
    Platform* outer = nullptr;
    static FrameInput readInput(void* self, const GameState&)
    {
        auto* me = static_cast<Pausing*>(self);
        for (int i = 0; i < 3; ++i)
            me->outer->flip(me->outer->context);
        return FrameInput{};
    }
    static uint32_t ticks(void*) { return 0; }
    static void flip(void*) {}
};

TEST(SoundWatch, FramesShownAgainWhileTheInputIsReadAreNotTold)
{
    Pausing pausing;
    const Platform inner{&pausing, Pausing::readInput, Pausing::ticks, Pausing::flip, nullptr, false, nullptr};
    SoundOutput card("test");
    SoundWatch sound(inner, card, pressedM, false);
    Platform outer = sound.platform();
    pausing.outer = &outer;
    startTestProgram(9);
    GameState game = matchInPlay();
    setUpPlayer(game.players[0], 200, 384, 10, 0.0);
    setUpPlayer(game.players[1], 600, 384, 10, 0.0);
    frameCounter = 100;
    runFrame(game, outer);
    // A follower on the rival's head: the next frame's hit is told with that frame, not before it.
    game.players[0].follower(0).x = game.players[1].x;
    game.players[0].follower(0).y = game.players[1].y;
    runFrame(game, outer);
    EXPECT_EQ(card.framesTold(), 2u);
    EXPECT_EQ(card.cuesTold(), 2u) << "the hit landed and the hit taken";
}

TEST(SoundWatch, MMutesAndUnmutes)
{
    ScriptedPlatform run;
    run.stopAfter(1);
    SoundOutput card("test");
    SoundWatch sound(run.platform(), card, pressedM, true);
    const Platform platform = sound.platform();
    GameState game;
    startTestProgram(2);
    for (const bool expected : {true, false, false, true}) {
        mutePressed = expected != card.muted();
        platform.readInput(platform.context, game);
        EXPECT_EQ(card.muted(), expected);
    }
    mutePressed = false;
}

}  // namespace
