// Any bytes as a datagram from the other machine: refused, or decoded into a
// packet whose encoding gives back exactly those bytes.
#include "online/packet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Packet packet;
    if (!decodePacket(data, size, packet))
        return 0;
    if (packet.count < 0 || packet.count > inputsPerPacket || packet.version.size() > longestVersionText)
        std::abort();
    const Datagram again = encodePacket(packet);
    // One encoding per packet: the bytes round-trip exactly.
    if (again.size != size || std::memcmp(again.bytes.data(), data, size) != 0)
        std::abort();
    return 0;
}
