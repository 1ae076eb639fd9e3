#pragma once
// Ctrl-C, kill and a closed terminal while a recording is made: the signal is only noted, so that
// the game can finish its frame and complete the recording before it ends.

// Catches SIGINT, SIGTERM and SIGHUP from now on, once each: a second one ends the
// program at once. A signal that was ignored at start-up stays ignored.
void catchStopSignals();

// The signal caught, or 0.
int caughtStopSignal();
