#pragma once
// Ctrl-C, kill and a closed terminal while a recording is made: the signal is only noted, so that
// the game can finish its frame and complete the recording before it ends.
#include <csignal>

// Catches SIGINT, SIGTERM and SIGHUP from now on, once each: a second one ends the
// program at once. A signal that was ignored at start-up stays ignored.
void catchStopSignals();

// The signal caught, or 0.
int caughtStopSignal();

// Catches the three signals as catchStopSignals does while it lives, from none caught, and gives
// each back the handling it had before when it ends: a game that a title screen starts again and
// again in one process leaves no signal merely noted behind it.
class StopSignalCatch {
public:
    StopSignalCatch();
    ~StopSignalCatch();
    StopSignalCatch(const StopSignalCatch&) = delete;
    StopSignalCatch& operator=(const StopSignalCatch&) = delete;

private:
    struct sigaction before[3];
};
