#pragma once
// --spectate: a match played through a server of rooms, watched from its first
// frame. The server hands on both players' confirmed inputs; this side plays
// them with the very same game, at speed while far behind, then a second and a
// half behind the players, and to the match's last frame when it ends.
#include "netgame/online_options.h"

#include <string>

// Watches until the match ends (0) or the watching fails, and returns the exit status,
// leaving the window open; it never exits the program (see playOnline).
int watchOnline(const OnlineOptions& options);
// The same; `said` is then the one line it said on standard error about how it ended, or empty.
int watchOnline(const OnlineOptions& options, std::string& said);
