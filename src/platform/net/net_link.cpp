/*
 * Wraps one ENet host and the single peer the game talks to. listen or connect creates the host,
 * poll turns ENet's events into NetEvents and sets or clears the peer, and send queues datagrams
 * that go out at the next poll or flush. A null peer means nobody is connected, or being joined,
 * and most methods then do nothing. ENet does its network work inside these calls, so poll has to
 * be called regularly.
 */
#include "platform/net/net_link.h"

#include <chrono>
#include <cstring>
#include <enet/enet.h>

namespace {

// ENet keeps order within each channel, so a reliable datagram being sent again does not hold up
// the keys on the other one.
constexpr size_t channelCount = 2;
constexpr uint8_t reliableChannel = 0;
constexpr uint8_t inputChannel = 1;

}  // namespace

NetLink::~NetLink()
{
    // The host goes first, since destroying it still needs the library.
    if (host != nullptr)
        enet_host_destroy(host);
    if (initialised)
        enet_deinitialize();
}

bool NetLink::start(std::string& error)
{
    if (!initialised && enet_initialize() != 0) {
        error = "cannot start the network library";
        return false;
    }
    initialised = true;
    return true;
}

bool NetLink::listen(uint16_t port, std::string& error)
{
    if (!start(error))
        return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Room for a second peer, so that one who tries to join can be told the game is full.
    host = enet_host_create(&address, 2, channelCount, 0, 0);
    if (host == nullptr) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (is it in use?)";
        return false;
    }
    return true;
}

bool NetLink::connect(const std::string& hostName, uint16_t port, std::string& error)
{
    if (!start(error))
        return false;
    ENetAddress address{};
    // A name may need a lookup, which blocks until the resolver answers.
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        error = "cannot find an IPv4 address for '" + hostName + "' (IPv6 is not supported)";
        return false;
    }
    address.port = port;
    host = enet_host_create(nullptr, 1, channelCount, 0, 0);
    if (host == nullptr) {
        error = "cannot open a UDP socket";
        return false;
    }
    peer = enet_host_connect(host, &address, channelCount, 0);
    if (peer == nullptr) {
        error = "cannot start joining " + hostName;
        return false;
    }
    // The 0 keeps ENet's default retry limit; with the minimum and maximum times equal, the
    // silence alone decides when the peer is given up.
    enet_peer_timeout(peer, 0, silenceLimitMs, silenceLimitMs);
    return true;
}

void NetLink::poll(uint32_t timeoutMs, NetEvent& event)
{
    event.kind = NetEvent::Kind::none;
    ENetEvent got{};
    while (host != nullptr && enet_host_service(host, &got, timeoutMs) > 0) {
        switch (got.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // When joining, connect has already set peer, so its own connection passes this
                // test and only a stranger is turned away.
                if (peer != nullptr && got.peer != peer) {
                    enet_peer_disconnect(got.peer, peerKept ? netBusy : netJoining);
                    continue;
                }
                peer = got.peer;
                enet_peer_timeout(peer, 0, silenceLimitMs, silenceLimitMs);
                event.kind = NetEvent::Kind::connected;
                return;
            case ENET_EVENT_TYPE_RECEIVE: {
                const bool ours = got.peer == peer;
                event.size = got.packet->dataLength;
                // 1024 bytes still fit; with 1025 the size is reported but nothing is copied, as
                // data would overflow.
                event.oversize = event.size > netDatagramLimit;
                if (ours && !event.oversize)
                    std::memcpy(event.data, got.packet->data, event.size);
                // A received packet belongs to the caller, so it is freed whoever sent it.
                enet_packet_destroy(got.packet);
                if (!ours)
                    continue;
                event.kind = NetEvent::Kind::received;
                return;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                if (got.peer != peer)
                    continue;
                peer = nullptr;
                event.kind = NetEvent::Kind::disconnected;
                event.reason = got.data;
                return;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        timeoutMs = 0;
    }
}

void NetLink::dropPeer()
{
    if (peer == nullptr)
        return;
    // ENet raises no disconnect event for this call, so the peer is forgotten here and not in
    // poll.
    enet_peer_disconnect_now(peer, netNoHello);
    peer = nullptr;
    peerKept = false;
}

bool NetLink::send(const uint8_t* data, size_t size, bool reliable)
{
    if (peer == nullptr)
        return false;
    // ENet copies the bytes, so the caller may reuse its buffer at once.
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(peer, reliable ? reliableChannel : inputChannel, packet) != 0) {
        // ENet takes over the packet only when the send succeeds; a refused one is still ours to
        // free.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetLink::flush()
{
    if (host != nullptr)
        enet_host_flush(host);
}

void NetLink::leave(uint32_t waitMs)
{
    if (peer == nullptr || host == nullptr)
        return;
    enet_peer_disconnect_later(peer, netGoodbye);
    ENetEvent got{};
    const enet_uint32 until = enet_time_get() + waitMs;
    // The signed difference survives the clock's wrap: with until at 5 and the time at 4294967290
    // it is 11, so the wait goes on.
    while (peer != nullptr && static_cast<int32_t>(until - enet_time_get()) > 0) {
        // Waits in slices of 10 milliseconds, so that the deadline is checked even when nothing
        // arrives.
        if (enet_host_service(host, &got, 10) <= 0)
            continue;
        if (got.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(got.packet);
        else if (got.type == ENET_EVENT_TYPE_DISCONNECT && got.peer == peer)
            peer = nullptr;
    }
    // The peer did not agree in time: its slot is released without telling it.
    if (peer != nullptr)
        enet_peer_reset(peer);
    peer = nullptr;
}

uint32_t NetLink::sinceHeardMs() const
{
    // Unsigned subtraction stays right when ENet's clock wraps between the two times.
    return peer == nullptr ? 0 : static_cast<uint32_t>(enet_time_get() - peer->lastReceiveTime);
}

uint32_t NetLink::milliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
