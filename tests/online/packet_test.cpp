// Datagrams between two games: every kind survives its encoding, and anything
// malformed is refused before use.
#include "online/packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds an ordinary inputs datagram, then checks the packet codec from both sides. The helper
// leaves the kind at its default and fills three frames of input, and both tests start from it.
// One test sends sample packets through encoding, decoding and encoding again; the other breaks
// the encoded form in one place after another, or writes raw bytes by hand, and expects decoding
// to return false.
Packet inputsPacket()
{
    Packet packet;
    packet.ack = 41;
    packet.lead = -3;
    packet.firstFrame = 40;
    packet.count = 3;
    packet.inputs = {inputKey, inputKey | inputEscape, inputClose};
    return packet;
}

TEST(Packets, EveryKindSurvivesItsEncoding)
{
    Packet hello;
    hello.kind = PacketKind::hello;
    hello.protocol = onlineProtocolVersion;
    hello.version = "1.0.0";
    hello.seedGiven = true;
    hello.seed = 4294967295u;
    Packet welcome;
    welcome.kind = PacketKind::welcome;
    welcome.seed = 1734254400;
    Packet hash;
    hash.kind = PacketKind::stateHash;
    hash.frame = 60;
    hash.hash = 0xfedcba9876543210ull;
    Packet full = inputsPacket();
    full.count = inputsPerPacket;
    // The last frame carried is firstFrame + count - 1, here lastOnlineFrame - 1, so a full packet
    // is tried close to the upper limit.
    full.firstFrame = lastOnlineFrame - inputsPerPacket;
    for (const Packet& sent : {hello, welcome, hash, inputsPacket(), full}) {
        const Datagram datagram = encodePacket(sent);
        Packet got;
        ASSERT_TRUE(decodePacket(datagram.bytes.data(), datagram.size, got)) << static_cast<int>(sent.kind);
        // Comparing the bytes also covers fields not checked below, such as ack, firstFrame and
        // the inputs themselves.
        EXPECT_EQ(encodePacket(got).bytes, datagram.bytes);
        EXPECT_EQ(got.kind, sent.kind);
        EXPECT_EQ(got.version, sent.version);
        EXPECT_EQ(got.seed, sent.seed);
        EXPECT_EQ(got.hash, sent.hash);
        EXPECT_EQ(got.lead, sent.lead);
        EXPECT_EQ(got.count, sent.count);
    }
}

TEST(Packets, MalformedDatagramsAreRefused)
{
    const Datagram good = encodePacket(inputsPacket());
    // Offsets follow the inputs layout, low byte first: kind at 0, ack from 1, lead from 5, first
    // frame from 9, count at 13, inputs from 14. Frame 40 fits in one byte, so clearing byte 9
    // makes it 0.
    const auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes(good.bytes.begin(), good.bytes.begin() + good.size);
        bytes[at] = value;
        return bytes;
    };
    // Kind, protocol 1, the version's length and bytes, no seed.
    const auto hello = [](const std::vector<uint8_t>& version) {
        std::vector<uint8_t> bytes = {1, 1, 0, static_cast<uint8_t>(version.size())};
        for (const uint8_t c : version)
            bytes.push_back(c);
        // The five zeros are the seed flag and the four seed bytes.
        bytes.resize(bytes.size() + 5, 0);
        return bytes;
    };
    std::vector<uint8_t> tooLong(good.bytes.begin(), good.bytes.begin() + good.size);
    tooLong.push_back(0);
    std::vector<uint8_t> oversize(longestPacket + 1, 0);
    oversize[0] = 4;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown kind", changed(0, 9)},
        {"kind zero", changed(0, 0)},
        {"one byte short", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + good.size - 1)},
        {"one byte over", tooLong},
        {"longer than any packet", oversize},
        {"count beyond the limit", changed(13, inputsPerPacket + 1)},
        {"an input bit that means nothing", changed(14, 8)},
        {"first frame zero", changed(9, 0)},
        {"ack beyond the last frame", changed(4, 0xff)},
        {"hello with an empty version", hello({})},
        {"hello with a control character", hello({'1', '\n'})},
        {"hello with a seed flag of 2", {1, 1, 0, 1, '1', 2, 0, 0, 0, 0}},
        {"hello with a version longer than allowed", hello(std::vector<uint8_t>(longestVersionText + 1, 'x'))},
        {"welcome cut short", {2, 1, 2, 3}},
        {"hash cut short", {5, 30, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        Packet packet;
        EXPECT_FALSE(decodePacket(c.bytes.data(), c.bytes.size(), packet)) << c.what;
    }
    Packet packet;
    // The size claims four bytes, so the pointer itself must be checked before reading.
    EXPECT_FALSE(decodePacket(nullptr, 4, packet));
}

}  // namespace
