#pragma once
// The rooms of a server and everything that reaches them, without a socket:
// connections open, say what they want (a new room, a room by its code, anyone,
// or to watch), and once a room has two players the server relays the game's
// datagrams between them, each checked and taken only as its sender's own. It
// keeps the confirmed inputs of each match, from frame 1, for its spectators.
// The transports (platform/relay) hand every event here and carry out what
// the outbox asks for.
#include "online/room_protocol.h"
#include "server/rate_bucket.h"
#include "server/server_limits.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using ConnectionId = uint32_t;

constexpr int playersPerRoom = 2;

// What the server asks of the transports.
struct ServerOutbox {
    void* context;
    // Queues a message to one connection; reliable ones may not be lost, the others may.
    void (*send)(void* context, ConnectionId to, const uint8_t* data, size_t size, bool reliable);
    // Closes a connection once what is queued to it has gone; closed() follows.
    void (*close)(void* context, ConnectionId connection);
};

// Where room codes and seeds come from: the system's random source, or a test's.
struct RandomBits {
    void* context;
    uint64_t (*next)(void* context);
};

struct ServerCounts {
    int64_t connectionsOpened = 0;
    int64_t connectionsRefused = 0;  // over a limit of connections
    int64_t handshakesTimedOut = 0;
    int64_t floodsClosed = 0;
    int64_t roomsMade = 0;
    int64_t roomsRefused = 0;  // over a limit of rooms, watchers or per address
    int64_t roomsExpired = 0;
    int64_t matchesStarted = 0;
    int64_t watchersServed = 0;
    int64_t relayed = 0;
    // Messages dropped:
    int64_t malformed = 0;      // not a message at all: size, kind or a field wrong
    int64_t wrongKind = 0;      // a message that this connection may not send now
    int64_t notAPlayer = 0;     // game datagrams from a spectator or a connection in no match
    int64_t contradicting = 0;  // inputs that differ from those already relayed for the same frames
    int64_t tooFast = 0;        // over the connection's messages per second
};

class RoomServer {
public:
    RoomServer(const ServerLimits& limits, const ServerOutbox& outbox, const std::string& gameVersion,
               const RandomBits& random);

    // A connection has opened from this address; false when a limit refuses it (the transport closes it).
    bool opened(ConnectionId connection, const std::string& address, uint64_t now);
    // One message from a connection, checked before any use.
    void received(ConnectionId connection, const uint8_t* data, size_t size, uint64_t now);
    // The connection has gone: said goodbye (or closed cleanly), or fell silent.
    void closed(ConnectionId connection, bool saidGoodbye, uint64_t now);
    // Often (every few milliseconds): silent handshakes closed, spectators fed, empty rooms expired.
    void tick(uint64_t now);

    const ServerCounts& counts() const { return tally; }
    size_t roomCount() const { return rooms.size(); }
    size_t connectionCount() const { return connections.size(); }
    // Bytes held for the rooms' inputs, for the memory figures.
    size_t historyBytes() const;

private:
    enum class Role { greeting, player, watcher, closing };
    enum class RoomState { waiting, playing, ended };

    struct Connection {
        std::string address;
        uint64_t openedAt = 0;
        Role role = Role::greeting;
        uint64_t room = 0;  // the room's key
        int player = 0;
        RateBucket messages;
        uint64_t floodWindow = 0;
        int floodDrops = 0;
    };
    struct Watcher {
        ConnectionId connection = 0;
        int32_t sent = 0;  // the last frame sent to it
        bool endSent = false;
    };
    struct Room {
        RoomCode code{};
        std::string creatorAddress;
        RoomState state = RoomState::waiting;
        bool anyone = false;  // made by "play anyone": the next such player joins it
        std::array<ConnectionId, playersPerRoom> players{};
        std::array<bool, playersPerRoom> seedGiven{};
        std::array<uint32_t, playersPerRoom> seedAsked{};
        uint32_t seed = 0;
        std::vector<uint8_t> history;  // both inputs of frame f at f - 1 (packFrameInputs)
        std::array<int32_t, playersPerRoom> heard{};
        int32_t endedAt = 0;  // the match's last confirmed frame once it ended
        std::vector<Watcher> watchers;
        uint64_t emptySince = 0;
    };
    struct Address {
        int connections = 0;
        int rooms = 0;
        RateBucket connects;
    };

    bool allowMessage(ConnectionId id, Connection& connection, uint64_t now);
    void greet(ConnectionId id, Connection& connection, const uint8_t* data, size_t size);
    void createRoom(ConnectionId id, Connection& connection, const RoomMessage& asked, bool anyone);
    void joinRoom(ConnectionId id, Connection& connection, Room& room, const RoomMessage& asked);
    void watchRoom(ConnectionId id, Connection& connection, const RoomMessage& asked);
    void relay(ConnectionId id, Connection& connection, const uint8_t* data, size_t size);
    bool keepInputs(Room& room, int player, const Packet& packet);
    void feedWatchers(Room& room);
    void tellWatcherCount(const Room& room);
    void refuse(ConnectionId id, Connection& connection, RefusalReason reason);
    void leaveRoom(ConnectionId id, Connection& connection, bool saidGoodbye);
    void noteIfEmpty(Room& room);
    void eraseRoom(uint64_t key);
    void send(ConnectionId to, const RoomMessage& message);
    void closeConnection(ConnectionId id, Connection& connection);
    Room* findRoom(const RoomCode& code);
    static uint64_t keyOf(const RoomCode& code);
    int32_t confirmedOf(const Room& room) const;

    const ServerLimits limits;
    const ServerOutbox outbox;
    const std::string version;
    const RandomBits random;
    std::unordered_map<ConnectionId, Connection> connections;
    std::unordered_map<uint64_t, Room> rooms;
    std::unordered_map<std::string, Address> addresses;
    uint64_t clock = 0;       // the time of the last event
    uint64_t anyoneRoom = 0;  // the room a "play anyone" player waits in, or 0
    ServerCounts tally;
};
