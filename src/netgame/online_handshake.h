#pragma once
// The start of a game over the network as each side plays it: the host waits for a
// joiner and answers its hello; the joiner connects and says hello. Both end with
// the match's seed, or with the exit status after saying why in one line. While
// they wait, the window stays drawn and answers its events (OnlineWindow).
#include "netgame/online_options.h"
#include "platform/net/net_link.h"

#include <cstdint>
#include <string>

class OnlineWindow;

// How long the other machine may stay silent, in the handshake or in play.
constexpr uint32_t silenceLimitMs = 5000;
// How long a leaving side waits for its goodbye to go through.
constexpr uint32_t goodbyeMs = 500;
// How long a connection may take to say hello before the host drops it and waits for another.
constexpr uint32_t helloLimitMs = 3000;
// The longest poll of the network while waiting, so that the window is drained every frame or so.
constexpr uint32_t waitPollMs = 10;

// What a handshake returns when the player cancelled the wait: Escape, or the window closed.
constexpr int handshakeCancelled = -1;
// The exit status of a game cancelled so: the player asked to stop, as Escape in a match does.
constexpr int exitCancelled = 0;

// What the role needs before the window opens: listening on options.port for --host, or
// starting to reach options.joinHost:options.port; 0, or the exit status after saying why.
int openLink(NetLink& link, const OnlineOptions& options);

// Waits on the listening link for a joiner and agrees on the seed: 0 with the seed set,
// handshakeCancelled, or the exit status (a caught stop signal gives 128 plus its number).
int hostHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, OnlineWindow& window);

// Joins the game the link is reaching: 0 with the seed set, handshakeCancelled, or the exit status.
int joinHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, OnlineWindow& window);

// "ringmote: LINE" on standard error; runOnline hands the game's last such line to its caller.
void sayOnline(const std::string& line);

// Runs one game over the network, started by the command line or by a title screen (which may
// start one after another): the game's own play(options), then exits guarded as the caller had
// them, and `said` set to the last line sayOnline said in it (empty when none).
int runOnline(int (*play)(const OnlineOptions&), const OnlineOptions& options, std::string& said);
