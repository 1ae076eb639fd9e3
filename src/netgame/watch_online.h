#pragma once
// --spectate: a match played through a server of rooms, watched from its first
// frame. The server hands on both players' confirmed inputs; this side plays
// them with the very same game, at speed while far behind, then a second and a
// half behind the players, and to the match's last frame when it ends.
#include "netgame/online_options.h"

// Watches until the match ends (0) or the watching fails; returns the exit status.
int watchOnline(const OnlineOptions& options);
