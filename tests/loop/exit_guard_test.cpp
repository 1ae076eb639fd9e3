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

}  // namespace

TEST(ExitGuard, EachWayOutEndsAsItShould)
{
    // SDL and the sanitizers may run threads of their own: re-run the test binary, do not fork it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string lost = line("lost the connection to the display");
    struct Case {
        const char* what;
        void (*shutDown)();
        const char* steps;  // g: guardUnexpectedExits(), e: expectExit(), in this order
        int exitWith;
        int status;
        std::string stderrText;
    };
    const Case cases[] = {
        {"an unannounced exit skips the clean-up", spinForEver, "g", 0, 1, lost},
        {"an exit outside play cleans up and keeps its status", cleanUpAndSay, "", 3, 3, "cleaned up\n"},
        {"an announced exit cleans up", cleanUpAndSay, "ge", 0, 0, "cleaned up\n"},
        {"guarding again after an announced exit guards", cleanUpAndSay, "geg", 0, 1, lost},
        {"a clean-up that spins is cut short", spinForEver, "", 0, 1,
         line("shutting down took too long; quitting without it")},
        {"a clean-up that waits is left to finish", waitLong, "", 0, 0, "waited\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                registerExitGuard(c.shutDown);
                for (const char* step = c.steps; *step != '\0'; ++step) {
                    if (*step == 'g')
                        guardUnexpectedExits();
                    else
                        expectExit();
                }
                std::exit(c.exitWith);
            },
            testing::ExitedWithCode(c.status), testing::Eq(c.stderrText));
    }
}
