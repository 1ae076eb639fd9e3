// Ways out of a program whose clean-up is registered with atexit, each in a child process.
#include "platform/exit_guard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void cleanUpAndSay()
{
    std::fputs("cleaned up\n", stderr);
}

volatile bool spinning = true;  // never cleared: the loop must not be optimised away

void spinForEver()
{
    while (spinning) {
    }
}

// Waits longer than the watchdog's allowance of CPU time, without using any.
void waitLong()
{
    ::usleep(static_cast<useconds_t>(exitWatchdogCpuSeconds * 1000000 + 500000));
    std::fputs("waited\n", stderr);
}

std::string line(const char* text)
{
    return std::string(program_invocation_short_name) + ": " + text + "\n";
}

class ExitGuard : public testing::Test {
protected:
    // SDL and the sanitizers may run threads of their own: re-run the test binary, do not fork it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(ExitGuard, UnannouncedExitEndsAtOnceWithOneLineAndNoCleanUp)
{
    EXPECT_EXIT(
        {
            std::atexit(spinForEver);
            registerExitGuard(spinForEver);
            guardUnexpectedExits();
            std::exit(0);
        },
        testing::ExitedWithCode(1), testing::Eq(line("lost the connection to the display")));
}

TEST_F(ExitGuard, ExitOutsidePlayCleansUpAndKeepsItsStatus)
{
    EXPECT_EXIT(
        {
            registerExitGuard(cleanUpAndSay);
            std::exit(3);
        },
        testing::ExitedWithCode(3), testing::Eq("cleaned up\n"));
}

TEST_F(ExitGuard, CleanUpThatSpinsIsCutShort)
{
    EXPECT_EXIT(
        {
            registerExitGuard(spinForEver);
            std::exit(0);
        },
        testing::ExitedWithCode(1), testing::Eq(line("shutting down took too long; quitting without it")));
}

TEST_F(ExitGuard, CleanUpThatWaitsIsLeftToFinish)
{
    EXPECT_EXIT(
        {
            registerExitGuard(waitLong);
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::Eq("waited\n"));
}

TEST_F(ExitGuard, AnnouncedExitAfterGuardingCleansUp)
{
    EXPECT_EXIT(
        {
            registerExitGuard(cleanUpAndSay);
            guardUnexpectedExits();
            expectExit();
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::Eq("cleaned up\n"));
}

TEST_F(ExitGuard, GuardingAgainAfterAnAnnouncedExitGuardsAgain)
{
    EXPECT_EXIT(
        {
            registerExitGuard(cleanUpAndSay);
            guardUnexpectedExits();
            expectExit();
            guardUnexpectedExits();
            std::exit(0);
        },
        testing::ExitedWithCode(1), testing::Eq(line("lost the connection to the display")));
}
