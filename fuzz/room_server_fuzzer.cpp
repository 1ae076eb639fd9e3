// Any bytes as a stream of events at the server of rooms: connections opening
// from a few addresses, messages of any length from any of them, closes and
// ticks of the clock. Whatever comes, the server stays within its limits and
// sends only well-formed messages, and never to a connection that has gone.
#include "online/room_protocol.h"
#include "server/room_server.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

// The harness's own record of connections, kept apart from the server's so the two can be
// compared. The outbox callbacks get it back through their self pointer.
struct Watch {
    std::set<ConnectionId> open;
    std::set<ConnectionId> closing;
};

[[noreturn]] void fail()
{
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Watch watch;
    ServerLimits limits;
    limits.maxRooms = 6;
    limits.maxConnections = 12;
    limits.watchersPerRoom = 3;
    limits.historyFrames = 600;
    RoomServer server(
        limits,
        ServerOutbox{
            &watch,
            [](void* self, ConnectionId to, const uint8_t* bytes, size_t length, bool) {
                Watch& w = *static_cast<Watch*>(self);
                // An id enters open only after opened() returns true, so a send to it from inside
                // opened() aborts too. One the server has asked to close still counts as open
                // until a close event arrives.
                if (w.open.count(to) == 0)
                    fail();
                RoomMessage message;
                Packet packet;
                if (!decodeRoomMessage(bytes, length, message) && !decodePacket(bytes, length, packet))
                    fail();
            },
            [](void* self, ConnectionId connection) { static_cast<Watch*>(self)->closing.insert(connection); }},
        "1.0.0", RandomBits{nullptr, [](void*) -> uint64_t {
                                static uint64_t bits = 7;
                                return bits = bits * 6364136223846793005ull + 1442695040888963407ull;
                            }});
    uint64_t now = 1;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t op = data[at++];
        // Ids run from 1 to 16 (byte 15 gives 16, byte 16 gives 1), more than the 12 connections
        // allowed, so an input can reach the limit.
        const ConnectionId id = 1 + data[at++] % 16;
        switch (op % 4) {
            case 0: {
                // Ids 3, 6 and 9 share one address.
                const std::string address = "192.0.2." + std::to_string(id % 3);
                if (watch.open.count(id) == 0 && server.opened(id, address, now))
                    watch.open.insert(id);
                break;
            }
            case 1: {
                if (at >= size)
                    return 0;
                const uint8_t asked = data[at++];
                // The length is cut to the bytes left, and may be 0. They are consumed even when
                // the id is not open.
                const size_t length = std::min<size_t>(asked, size - at);
                if (watch.open.count(id) != 0)
                    server.received(id, data + at, length, now);
                at += length;
                break;
            }
            case 2:
                // Erased before closed() runs, so a send to this id from inside that call aborts.
                if (watch.open.erase(id) != 0) {
                    watch.closing.erase(id);
                    // Bit 2 does not affect op % 4: op 2 passes false, op 6 true.
                    server.closed(id, op & 4, now);
                }
                break;
            case 3:
                // Here op is at least 3, so the clock moves forward by 291 to 24735.
                now += static_cast<uint64_t>(op) * 97;
                server.tick(now);
                break;
        }
        // Checked after each event; history may hold at most 6 * 2 * 600 = 7200 bytes.
        if (server.roomCount() > static_cast<size_t>(limits.maxRooms) ||
            server.connectionCount() > static_cast<size_t>(limits.maxConnections) ||
            server.historyBytes() >
                static_cast<size_t>(limits.maxRooms) * 2 * static_cast<size_t>(limits.historyFrames))
            fail();
    }
    return 0;
}
