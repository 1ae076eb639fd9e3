/*
 * One handler stores the signal's number in a shared variable that the game polls; both the
 * lasting catch and the scoped one install it through catchSignal.
 */
#include "platform/stop_signals.h"

#include <cstddef>
#include <iterator>

namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};  // SIGHUP: the terminal closed

volatile std::sig_atomic_t caught = 0;

void noteSignal(int number)
{
    caught = number;
}

// Installs the note, keeping what was there in `previous`.
void catchSignal(int number, struct sigaction& previous)
{
    if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // The default action returns as the handler starts, separately for each signal: SIGINT then
    // SIGTERM are both noted, and caught ends as SIGTERM.
    action.sa_flags = SA_RESETHAND;
    sigaction(number, &action, nullptr);
}

static_assert(std::size(stopSignals) == 3, "StopSignalCatch keeps three handlings");

}  // namespace

void catchStopSignals()
{
    for (const int number : stopSignals) {
        struct sigaction previous {};
        catchSignal(number, previous);
    }
}

int caughtStopSignal()
{
    return caught;
}

StopSignalCatch::StopSignalCatch() : before{}
{
    // Cleared before the handlers go in, since clearing afterwards could erase a signal that had
    // just arrived.
    caught = 0;
    for (size_t i = 0; i < std::size(stopSignals); ++i)
        catchSignal(stopSignals[i], before[i]);
}

StopSignalCatch::~StopSignalCatch()
{
    for (size_t i = 0; i < std::size(stopSignals); ++i)
        sigaction(stopSignals[i], &before[i], nullptr);
}
