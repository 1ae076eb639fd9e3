#pragma once
// The datagrams two games exchange, and their checked encoding: every field is
// little-endian, every datagram starts with its kind, and a datagram is decoded
// only when its size, kind and every field are as they must be.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Raised whenever the datagrams change shape or meaning.
constexpr uint16_t onlineProtocolVersion = 1;
// Bytes of a version text such as "1.0.0".
constexpr size_t longestVersionText = 32;
// One player's inputs in one datagram at most; a peer never needs more than twice the rollback window.
constexpr int inputsPerPacket = 64;
// Kind, acknowledgement, lead, first frame, count and the inputs; every other kind is shorter.
constexpr size_t longestPacket = 1 + 4 + 4 + 4 + 1 + inputsPerPacket;
// Frames beyond this are refused, so that frame arithmetic never overflows.
constexpr int32_t lastOnlineFrame = 2000000000;

// One player's input in one frame, as one byte.
constexpr uint8_t inputKey = 1;     // the player's key held
constexpr uint8_t inputEscape = 2;  // Escape held
constexpr uint8_t inputClose = 4;   // the window asked to close
constexpr uint8_t inputBits = inputKey | inputEscape | inputClose;

enum class PacketKind : uint8_t {
    hello = 1,      // joiner to host: protocol and game version, and the seed it asks for, if any
    welcome = 2,    // host to joiner: the match's seed
    refused = 3,    // host to joiner: the host's protocol and game version, which do not match
    inputs = 4,     // each way, unreliable: acknowledgement, then a run of the sender's inputs
    stateHash = 5,  // each way: the hash of the game after a confirmed frame
    outOfStep = 6,  // each way: the hashes differed at this frame
};

struct Packet {
    PacketKind kind = PacketKind::inputs;
    // hello, refused
    uint16_t protocol = 0;
    std::string version;
    // hello: whether the joiner asks for a seed; welcome: the match's seed
    bool seedGiven = false;
    uint32_t seed = 0;
    // inputs: the last frame of the receiver's inputs the sender holds without a gap,
    // how far the sender runs ahead of the receiver's inputs it holds, and its inputs
    // for frames firstFrame to firstFrame + count - 1.
    int32_t ack = 0;
    int32_t lead = 0;
    int32_t firstFrame = 1;
    int count = 0;
    std::array<uint8_t, inputsPerPacket> inputs{};
    // stateHash, outOfStep
    int32_t frame = 0;
    uint64_t hash = 0;
};

struct Datagram {
    std::array<uint8_t, longestPacket> bytes{};
    size_t size = 0;
};

// Encodes a packet whose fields are in range (as decodePacket would accept them).
Datagram encodePacket(const Packet& packet);

// Decodes one datagram; false, and packet unspecified, when anything about it is wrong.
bool decodePacket(const uint8_t* data, size_t size, Packet& packet);
