#pragma once
// What both ends of a network connection agree on, the games' link and the
// server's relay alike: how long one side may stay silent before the other gives
// it up, and the reasons a connection is closed with.
#include <cstdint>

// How long the other machine (or the server) may stay silent, in the handshake or in play.
constexpr uint32_t silenceLimitMs = 5000;

// The reason given to a player who tries to join a game (or a server) that has no room for it.
constexpr uint32_t netBusy = 1;
// The reason given by a side that leaves on purpose; a side that falls silent gives none.
constexpr uint32_t netGoodbye = 2;
// The reason given to a player who tries to join while another is still joining.
constexpr uint32_t netJoining = 3;
// The reason given to a connection dropped for not saying hello in time.
constexpr uint32_t netNoHello = 4;
