#pragma once
// When the X server goes away, Xlib ends the program from inside a library call
// with exit(1), and SDL's clean-up, run by that exit, then spins on the dead
// connection for ever. The guard ends such a program at once, and cuts short a
// clean-up that spins.

// Registers the guard's exit handler, once; call right after registering the
// clean-up (shutDown) with atexit, so that the handler runs first. An exit then
// runs shutDown under a watchdog that ends the process with status 1 if shutting
// down burns more than exitWatchdogCpuSeconds of CPU time.
void registerExitGuard(void (*shutDown)());

// From now until expectExit(), an exit ends the process at once with one line
// on standard error and status 1, skipping the clean-up: the program itself
// never calls exit() during play, so such an exit means the display is gone.
void guardUnexpectedExits();

// The program is about to end its own way: a start-up failure, or the last match played.
void expectExit();

// Whether exits are guarded now (between guardUnexpectedExits and expectExit): a game started
// from a title screen that guards them leaves them guarded when it returns.
bool unexpectedExitsGuarded();

constexpr long exitWatchdogCpuSeconds = 2;
