#pragma once
// --host and --join: the game against a player on another machine. Each
// machine plays one side with its own keyboard (or a key script); both play the
// same game from the same seed, frame for frame, with rollback.
#include "netgame/online_options.h"

#include <string>

// Opens the window (or takes over the one a title screen has open), connects, plays until
// the match ends on both machines, and returns the exit status, leaving the window open.
// Refusals before play (a bad file, a port in use, versions that do not match) say one
// line and give status 2, before the window opens when they can. It never exits the
// program, so a title screen may call it again and again.
int playOnline(const OnlineOptions& options);
// The same; `said` is then the one line it said on standard error about how it ended, or
// empty when it said none (Escape on this side).
int playOnline(const OnlineOptions& options, std::string& said);
