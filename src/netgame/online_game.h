#pragma once
// --host and --join: the game against a player on another machine. Each
// machine plays one side with its own keyboard (or a key script); both play the
// same game from the same seed, frame for frame, with rollback.
#include "netgame/online_options.h"

// Connects, plays until the match ends on both machines, and returns the exit
// status. Refusals before play (a bad file, a port in use, versions that do not
// match) print one line and exit with status 2.
int playOnline(const OnlineOptions& options);
