#pragma once
// One game over the network as the program runs it, from the command line or from a
// title screen that starts one after another in one process: what it says about
// how it ended is handed back, and the exit guard is left as the caller had it.
#include "netgame/online_options.h"

#include <string>

// "ringmote: LINE" on standard error; runOnline hands the game's last such line to its caller.
void sayOnline(const std::string& line);

// Runs the game's own play(options), then leaves exits guarded as the caller had them (the
// window guards them while it plays) and sets `said` to the last line sayOnline said in it
// (empty when none); returns play's exit status.
int runOnline(int (*play)(const OnlineOptions&), const OnlineOptions& options, std::string& said);
