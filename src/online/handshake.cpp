/*
 * Builds the joiner's hello and turns it, on the host's side, into a welcome carrying the match's
 * seed or a refusal carrying the host's versions.
 */
#include "online/handshake.h"

Packet helloPacket(const std::string& gameVersion, std::optional<uint32_t> seed)
{
    Packet hello;
    hello.kind = PacketKind::hello;
    hello.protocol = onlineProtocolVersion;
    hello.version = gameVersion;
    hello.seedGiven = seed.has_value();
    hello.seed = seed.value_or(0);
    return hello;
}

Packet answerHello(const Packet& hello, const std::string& gameVersion, std::optional<uint32_t> hostSeed,
                   uint32_t clockSeed)
{
    Packet answer;
    if (hello.protocol != onlineProtocolVersion || hello.version != gameVersion) {
        answer.kind = PacketKind::refused;
        answer.protocol = onlineProtocolVersion;
        answer.version = gameVersion;
        return answer;
    }
    answer.kind = PacketKind::welcome;
    // With a host seed of 7 and a joiner's 9 the match gets 7; without the host's, 9; with
    // neither, clockSeed.
    answer.seed = hostSeed ? *hostSeed : hello.seedGiven ? hello.seed : clockSeed;
    return answer;
}

std::string versionsOf(const Packet& packet)
{
    return "ringmote " + packet.version + " (protocol " + std::to_string(packet.protocol) + ")";
}
