#pragma once
// The start of a game over the network as each side plays it: the host waits for a
// joiner and answers its hello; the joiner connects and says hello. Both end with
// the match's seed, or with the exit status after saying why in one line.
#include "netgame/online_options.h"
#include "platform/net/net_link.h"

#include <cstdint>

// How long the other machine may stay silent, in the handshake or in play.
constexpr uint32_t silenceLimitMs = 5000;
// How long a leaving side waits for its goodbye to go through.
constexpr uint32_t goodbyeMs = 500;
// How long a connection may take to say hello before the host drops it and waits for another.
constexpr uint32_t helloLimitMs = 3000;

// Waits on options.port for a joiner and agrees on the seed: 0 with the seed set, or
// the exit status (a caught stop signal gives 128 plus its number).
int hostHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed);

// Joins the game at options.joinHost and options.port: 0 with the seed set, or the exit status.
int joinHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed);

// "ringmote: LINE" on standard error.
void sayOnline(const std::string& line);
