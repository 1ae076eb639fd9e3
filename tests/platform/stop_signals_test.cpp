// Stop signals caught for the length of one game: noted, not fatal, from none caught, and
// each signal's own handling back afterwards, however many games one process plays.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t ownHandlerRan = 0;

void ownHandler(int number)
{
    ownHandlerRan = number;
}

sighandler_t handlerOf(int number)
{
    struct sigaction now {};
    sigaction(number, nullptr, &now);
    return now.sa_handler;
}

TEST(StopSignalCatch, NotesEachGamesSignalAndGivesEachSignalBackItsOwnHandling)
{
    struct sigaction own {};
    own.sa_handler = ownHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction before[3] {};
    const int numbers[] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sigaction(numbers[i], &own, &before[i]), 0);
    // Two games one after the other, each stopped by one of the signals.
    for (const int stop : {SIGTERM, SIGINT}) {
        {
            const StopSignalCatch game;
            EXPECT_EQ(caughtStopSignal(), 0) << "a signal of the game before";
            for (const int number : numbers)
                EXPECT_NE(handlerOf(number), ownHandler);
            ASSERT_EQ(std::raise(stop), 0);
            EXPECT_EQ(caughtStopSignal(), stop);
        }
        EXPECT_EQ(caughtStopSignal(), stop);  // the caller sees it too
        for (const int number : numbers)
            EXPECT_EQ(handlerOf(number), ownHandler) << number;
    }
    ownHandlerRan = 0;
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(ownHandlerRan, SIGHUP);
    for (int i = 0; i < 3; ++i)
        sigaction(numbers[i], &before[i], nullptr);
}

}  // namespace
