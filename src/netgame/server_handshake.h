#pragma once
// The start of a game through a server of rooms: make a room (and print its code
// and link), join one by its code, or play whoever comes next; then wait for the
// match to start. Ends with the match's seed and this side's player, or with the
// exit status after saying why in one line.
#include "netgame/online_options.h"
#include "online/room_protocol.h"
#include "platform/net/net_link.h"

#include <cstdint>
#include <string>

class OnlineWindow;

// "SERVER:PORT", as the messages name it.
std::string serverName(const OnlineOptions& options);

// The room's link, which a page or a friend opens.
std::string roomLink(const OnlineOptions& options, const RoomCode& code);

// Waits for the server that the link is reaching (openLink) to answer, and sends the greeting:
// 0, handshakeCancelled, or the exit status.
int greetServer(NetLink& link, const OnlineOptions& options, const RoomMessage& greeting, NetEvent& event,
                OnlineWindow& window);

// One line for a refusal of the server.
std::string refusalLine(const OnlineOptions& options, const RoomMessage& refusal);
// The exit status of a refusal: 2 for versions that differ, else 1.
int refusalStatus(const RoomMessage& refusal);

// Makes or joins a room and waits for the other player, the room's code and link shown once
// made: 0 with seed and localPlayer set, handshakeCancelled, or the exit status (a caught stop
// signal gives 128 plus its number).
int serverHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, int& localPlayer,
                    RoomCode& code, OnlineWindow& window);
