// The host's answer to a joiner: the seed both play, or a refusal naming the host's versions.
#include "online/handshake.h"

#include <gtest/gtest.h>

namespace {

TEST(Handshake, TheHostsSeedWinsThenTheJoinersThenTheClocks)
{
    // A joiner's seed of 0 is a real choice and must stay distinct from no seed at all, hence the
    // optionals. 1234 stands for the clock's value, used when neither side chose.
    const struct {
        std::optional<uint32_t> hostSeed, joinerSeed;
        uint32_t played;
    } cases[] = {
        {7u, 9u, 7},
        {7u, std::nullopt, 7},
        {std::nullopt, 9u, 9},
        {std::nullopt, 0u, 0},
        {std::nullopt, std::nullopt, 1234},
    };
    for (const auto& c : cases) {
        // Through the wire, as the host gets it.
        const Datagram sent = encodePacket(helloPacket("1.0.0", c.joinerSeed));
        Packet hello;
        ASSERT_TRUE(decodePacket(sent.bytes.data(), sent.size, hello));
        const Packet answer = answerHello(hello, "1.0.0", c.hostSeed, 1234);
        EXPECT_EQ(answer.kind, PacketKind::welcome);
        EXPECT_EQ(answer.seed, c.played);
    }
}

TEST(Handshake, ADifferentGameOrProtocolVersionIsRefusedWithTheHostsVersions)
{
    // Each greeting differs in one respect, the game version or the protocol number, so either
    // mismatch alone must be enough to refuse.
    Packet otherProtocol = helloPacket("1.0.0", std::nullopt);
    otherProtocol.protocol = onlineProtocolVersion + 1;
    for (const Packet& hello : {helloPacket("1.0.1", std::nullopt), otherProtocol}) {
        const Packet answer = answerHello(hello, "1.0.0", 5u, 6);
        EXPECT_EQ(answer.kind, PacketKind::refused);
        EXPECT_EQ(versionsOf(answer), "ringmote 1.0.0 (protocol " + std::to_string(onlineProtocolVersion) + ")");
    }
    // The text comes from the packet's own fields, so the raised protocol number shows here.
    EXPECT_EQ(versionsOf(otherProtocol), "ringmote 1.0.0 (protocol " + std::to_string(onlineProtocolVersion + 1) + ")");
}

}  // namespace
