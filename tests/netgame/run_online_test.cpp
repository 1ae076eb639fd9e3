// A game over the network as a title screen calls it, one after another in one
// process: each hands back its status and its last line, and leaves the exit
// guard as the caller had it.
#include "netgame/online_run.h"

#include "platform/exit_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A game that opens its window (which guards exits), says two lines and fails.
int gameThatFails(const OnlineOptions&)
{
    guardUnexpectedExits();
    sayOnline("no game answered at 127.0.0.1:1");
    sayOnline("the other player left");
    return 1;
}

// A game ended by this side's Escape: it says nothing.
int gameThatSaysNothing(const OnlineOptions&)
{
    guardUnexpectedExits();
    return 0;
}

TEST(RunOnline, HandsBackTheStatusAndTheLastLineAndLeavesExitsAsTheCallerHadThem)
{
    for (const bool guardedBefore : {false, true, false}) {
        if (guardedBefore)
            guardUnexpectedExits();
        else
            expectExit();
        std::string said = "a line of the caller's";
        testing::internal::CaptureStderr();
        EXPECT_EQ(runOnline(gameThatFails, OnlineOptions{}, said), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ringmote: no game answered at 127.0.0.1:1\nringmote: the other player left\n");
        EXPECT_EQ(said, "the other player left");
        EXPECT_EQ(unexpectedExitsGuarded(), guardedBefore);
        EXPECT_EQ(runOnline(gameThatSaysNothing, OnlineOptions{}, said), 0);
        EXPECT_EQ(said, "") << "a line of the game before";
        EXPECT_EQ(unexpectedExitsGuarded(), guardedBefore);
    }
    expectExit();
}

}  // namespace
