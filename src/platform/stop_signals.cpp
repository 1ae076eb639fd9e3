/*
 * Installs one handler for three signals; it only stores the number, in a type a handler may
 * write, for the main code to poll.
 */
#include "platform/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

void noteSignal(int number)
{
    caught = number;
}

void catchSignal(int number)
{
    struct sigaction previous {};
    // Asking with a null action reads the current handling without changing it.
    if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(number, &action, nullptr);
}

}  // namespace

void catchStopSignals()
{
    catchSignal(SIGINT);
    catchSignal(SIGTERM);
    catchSignal(SIGHUP);  // the terminal closed
}

int caughtStopSignal()
{
    return caught;
}
