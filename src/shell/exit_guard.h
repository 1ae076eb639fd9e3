#pragma once
// When the X server goes away, Xlib ends the program from inside a library call
// with exit(1), and SDL's clean-up, run by that exit, then spins on the dead
// connection for ever. The guard ends such a program at once, and cuts short a
// clean-up that spins.

// Call once the clean-up (shutDown) is registered with atexit. From then on, an
// exit the program has not announced with expectExit() ends the process at once
// with one line on standard error and status 1, skipping the clean-up. An
// announced exit runs shutDown under a watchdog that ends the process with
// status 1 if shutting down burns more than exitWatchdogCpuSeconds of CPU time.
void guardUnexpectedExits(void (*shutDown)());

// The program is about to end its own way: a start-up failure, or the last match played.
void expectExit();

constexpr long exitWatchdogCpuSeconds = 2;
