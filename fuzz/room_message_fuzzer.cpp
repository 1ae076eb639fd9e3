// Any bytes as a message between a game and the server of rooms: refused, or
// decoded into a message whose encoding gives back exactly those bytes.
#include "online/room_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RoomMessage message;
    if (!decodeRoomMessage(data, size, message))
        return 0;
    if (message.count < 0 || message.count > framesPerWatchMessage || message.version.size() > longestVersionText ||
        !isRoomMessage(data, size))
        std::abort();
    const RoomDatagram again = encodeRoomMessage(message);
    // One encoding per message: the bytes round-trip exactly.
    if (again.size != size || std::memcmp(again.bytes.data(), data, size) != 0)
        std::abort();
    return 0;
}
