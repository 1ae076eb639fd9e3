#pragma once
// The start of a game over the network: the joiner says hello with its versions
// (and the seed it asks for, if any); the host answers with the match's seed, or
// refuses a joiner whose versions differ from its own.
#include "online/packet.h"

#include <cstdint>
#include <optional>
#include <string>

// The joiner's first datagram.
Packet helloPacket(const std::string& gameVersion, std::optional<uint32_t> seed);

// The host's answer to a hello: welcome with the host's seed, else the joiner's,
// else the clock's; or refused, with the host's own versions, when they differ.
Packet answerHello(const Packet& hello, const std::string& gameVersion, std::optional<uint32_t> hostSeed,
                   uint32_t clockSeed);

// "ringmote 1.0.0 (protocol 1)": the versions a hello or a refusal carries.
std::string versionsOf(const Packet& packet);
