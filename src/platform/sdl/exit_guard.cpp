#include "platform/exit_guard.h"

#include <cerrno>  // program_invocation_short_name
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t exitExpected = 1;
void (*guardedShutDown)() = nullptr;

void say(const char* text)
{
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
        // Standard error is gone too: nowhere left to tell.
    }
}

// Only async-signal-safe calls: this also runs from the watchdog's signal handler.
[[noreturn]] void quitNow(const char* why)
{
    say(program_invocation_short_name);
    say(": ");
    say(why);
    ::_exit(1);
}

void onWatchdog(int)
{
    quitNow("shutting down took too long; quitting without it\n");
}

void setWatchdog(long seconds)
{
    const itimerval limit{{0, 0}, {seconds, 0}};
    ::setitimer(ITIMER_PROF, &limit, nullptr);
}

// Registered after the clean-up, so it runs first.
void onExit()
{
    // The game announces its own exits: this one comes from a library that gave up on the display.
    if (exitExpected == 0)
        quitNow("lost the connection to the display\n");
    // Whatever was printed goes out before a clean-up that might never end.
    std::fflush(nullptr);
    // The watchdog counts CPU time: a clean-up spinning on a dead connection is cut
    // short, one that merely waits (a sound device may take seconds to close) is not.
    std::signal(SIGPROF, onWatchdog);
    setWatchdog(exitWatchdogCpuSeconds);
    guardedShutDown();
    setWatchdog(0);
}

}  // namespace

void registerExitGuard(void (*shutDown)())
{
    if (guardedShutDown == nullptr) {
        guardedShutDown = shutDown;
        std::atexit(onExit);
    }
}

void guardUnexpectedExits()
{
    exitExpected = 0;
}

void expectExit()
{
    exitExpected = 1;
}

bool unexpectedExitsGuarded()
{
    return exitExpected == 0;
}
