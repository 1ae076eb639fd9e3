#pragma once
// The words the window of a game over the network shows: while it waits (where
// this side waits or whom it reaches, and how to cancel) and when the match ends.
// The first line of each is shown large, the others small.
#include "netgame/online_options.h"
#include "online/room_code.h"

#include <cstdint>
#include <string>
#include <vector>

// --host: the port and this machine's addresses (localAddresses()).
std::vector<std::string> hostWaitingNotice(uint16_t port, const std::vector<std::string>& addresses);
// Joining a game or a room, playing anyone, or watching: whom this side is reaching.
std::vector<std::string> reachingNotice(const OnlineOptions& options);
// A room made on a server: its code and its link, for the other player.
std::vector<std::string> roomMadeNotice(const RoomCode& code, const std::string& link);
// The end of the match: "MATCH OVER" and what ended it, as the line said on standard error.
std::vector<std::string> endNotice(const std::string& line);
