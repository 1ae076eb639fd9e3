#pragma once
// What one server allows, so that nobody can make it run out of memory or time:
// each number is documented in ringmote-server(6).
#include <cstdint>

struct ServerLimits {
    int maxConnections = 4000;            // games, pages and spectators at once
    int maxRooms = 2000;                  // rooms alive at once, waiting, playing or kept after their match
    int connectionsPerAddress = 16;       // open connections from one address
    int roomsPerAddress = 8;              // rooms made from one address and still alive
    int connectsPerAddressPerSecond = 8;  // new connections from one address, sustained (twice that at once)
    int messagesPerSecond = 150;          // messages from one connection, sustained (twice that at once)
    int floodDropsBeforeClose = 300;  // messages dropped for speed within one second before the connection is closed
    uint32_t handshakeMs = 5000;      // a connection that has not asked for a room by then is closed
    int watchersPerRoom = 50;
    uint32_t roomExpiryMs = 180000;  // how long a room is kept after the last person left it
    int32_t historyFrames = 216000;  // confirmed frames kept for spectators: two hours of play
    int watchMessagesPerTick = 4;    // messages of inputs sent to one spectator each tick at most
};
