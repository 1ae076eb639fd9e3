#pragma once
// The messages between a game (or a page) and the server that keeps rooms, and
// their checked encoding: little-endian fields, the kind first, and a message is
// decoded only when its size, kind and every field are as they must be. Their
// kinds start at 32, apart from the game's own datagrams (online/packet.h), which
// the server relays between the two players of a room once their match starts.
#include "online/packet.h"
#include "online/room_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The port a server of rooms listens on (UDP for games, TCP for pages) unless told another.
constexpr uint16_t defaultServerPort = 24643;
// Frames of confirmed inputs in one message to a spectator at most.
constexpr int framesPerWatchMessage = 255;
// Kind, first frame, count and a byte per frame; every other message is shorter.
constexpr size_t longestRoomMessage = 1 + 4 + 1 + framesPerWatchMessage;

enum class RoomKind : uint8_t {
    // a game to the server
    create = 32,      // a new room, the sender its first player: versions, and the seed it asks for, if any
    join = 33,        // the room of this code, as its second player: versions, code, seed asked for
    playAnyone = 34,  // whoever comes next: versions, seed asked for
    watch = 35,       // watch the room of this code: versions, code
    // the server to a game
    roomMade = 40,     // the room is made and waits for a second player: its code
    matchStart = 41,   // both players are there: which player the receiver plays, and the seed
    refused = 42,      // why, and the server's versions
    watchStart = 43,   // the receiver watches: the seed; its inputs follow from frame 1
    watchInputs = 44,  // confirmed inputs of both players for frames firstFrame on
    matchEnded = 45,   // to spectators: no frame after lastFrame will come
    playerGone = 46,   // to a player: the other one left (saidGoodbye) or fell silent
    watchers = 47,     // how many watch the room now
};

enum class RefusalReason : uint8_t {
    noSuchRoom = 1,      // the code is wrong, or its room has expired
    roomFull = 2,        // the room already has two players
    versionsDiffer = 3,  // the server runs other versions (the message carries them)
    serverBusy = 4,      // a limit of the server is reached (rooms, connections, watchers)
    tooManyRooms = 5,    // too many rooms from the sender's address
    matchOver = 6,       // the room's match has ended: it can only be watched
};
constexpr uint8_t lastRefusalReason = 6;

// Both players' inputs of one frame in one byte: the first player's three bits, then the second's.
constexpr uint8_t packFrameInputs(uint8_t first, uint8_t second)
{
    return static_cast<uint8_t>((first & inputBits) | (second & inputBits) << 3);
}
constexpr uint8_t firstInputOf(uint8_t both)
{
    return both & inputBits;
}
constexpr uint8_t secondInputOf(uint8_t both)
{
    return (both >> 3) & inputBits;
}

struct RoomMessage {
    RoomKind kind = RoomKind::create;
    // create, join, playAnyone, watch; refused: the server's
    uint16_t protocol = 0;
    std::string version;
    // join, watch, roomMade
    RoomCode code{};
    // create, join, playAnyone: whether a seed is asked for; matchStart, watchStart: the match's seed
    bool seedGiven = false;
    uint32_t seed = 0;
    // matchStart: 0 for the first player, 1 for the second
    uint8_t player = 0;
    // refused
    RefusalReason reason = RefusalReason::noSuchRoom;
    // watchInputs: frames firstFrame to firstFrame + count - 1, packed by packFrameInputs
    int32_t firstFrame = 1;
    int count = 0;
    std::array<uint8_t, framesPerWatchMessage> frames{};
    // matchEnded
    int32_t lastFrame = 0;
    // playerGone
    bool saidGoodbye = false;
    // watchers
    uint16_t watcherCount = 0;
};

struct RoomDatagram {
    std::array<uint8_t, longestRoomMessage> bytes{};
    size_t size = 0;
};

// Whether a datagram's first byte names a room message rather than a game datagram.
bool isRoomMessage(const uint8_t* data, size_t size);

// Encodes a message whose fields are in range (as decodeRoomMessage would accept them).
RoomDatagram encodeRoomMessage(const RoomMessage& message);

// Decodes one message; false, and message unspecified, when anything about it is wrong.
bool decodeRoomMessage(const uint8_t* data, size_t size, RoomMessage& message);

// A greeting (create, join, playAnyone, watch) with this program's versions filled in.
RoomMessage greeting(RoomKind kind, const std::string& gameVersion);

// "ringmote 1.0.0 (protocol 1)" of a greeting or refusal.
std::string versionsOfMessage(const RoomMessage& message);
