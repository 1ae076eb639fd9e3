#pragma once
// The start of a game over the network as each side plays it: the host waits for a
// joiner and answers its hello; the joiner connects and says hello. Both end with
// the match's seed, or with the exit status after saying why in one line. While
// they wait, the window stays drawn and answers its events (OnlineWindow).
#include "core/connection_rules.h"
#include "netgame/online_options.h"
#include "netgame/online_run.h"
#include "platform/net/net_link.h"

#include <cstdint>

class OnlineWindow;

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

// After a handshake that returned handshakeCancelled: leaves whoever the link reached, says
// that the wait was cancelled, and gives exitCancelled.
int cancelWait(NetLink& link);

// What the role needs before the window opens: listening on options.port for --host, or
// starting to reach options.joinHost:options.port; 0, or the exit status after saying why.
int openLink(NetLink& link, const OnlineOptions& options);

// Waits on the listening link for a joiner and agrees on the seed: 0 with the seed set,
// handshakeCancelled, or the exit status (a caught stop signal gives 128 plus its number).
int hostHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, OnlineWindow& window);

// Joins the game the link is reaching: 0 with the seed set, handshakeCancelled, or the exit status.
int joinHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, OnlineWindow& window);

