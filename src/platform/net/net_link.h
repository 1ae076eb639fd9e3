#pragma once
// The network link of a game played on two machines, over ENet: one peer at a
// time, a reliable channel (handshake, checks, the end of a match) and an
// unreliable sequenced one (the players' keys, sent again until acknowledged).
// ENet stays behind this header.
#include "core/connection_rules.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;

// Bytes of the largest datagram handed on; a longer one arrives marked oversize.
constexpr size_t netDatagramLimit = 1024;

struct NetEvent {
    enum class Kind { none, connected, received, disconnected };
    Kind kind = Kind::none;
    bool oversize = false;  // received: longer than netDatagramLimit, its bytes not kept
    size_t size = 0;
    uint8_t data[netDatagramLimit];
    uint32_t reason = 0;  // disconnected: what the other side gave (netBusy when turned away)
};


class NetLink {
public:
    NetLink() = default;
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;
    ~NetLink();

    // Waits for a player on this UDP port (IPv4, every interface); false and one line in error on failure.
    bool listen(uint16_t port, std::string& error);
    // Starts joining the game at this host name or IPv4 address; the connected event says it answered.
    bool connect(const std::string& hostName, uint16_t port, std::string& error);
    // The next event, waiting up to timeoutMs for one. Players beyond the first are turned away here,
    // told that another is joining until keepPeer, that the game has two players after it.
    void poll(uint32_t timeoutMs, NetEvent& event);
    // The peer has said hello: it is the other player for the rest of the game.
    void keepPeer() { peerKept = true; }
    // Drops the peer (one that never said hello), telling it so, to wait for another.
    void dropPeer();
    // Queues a datagram to the peer; false when there is no peer or ENet refuses it.
    bool send(const uint8_t* data, size_t size, bool reliable);
    // Sends whatever is queued now.
    void flush();
    // Says goodbye once every queued reliable datagram is out, waiting at most waitMs for the peer to agree.
    void leave(uint32_t waitMs);

    // Milliseconds since anything at all came from the peer, ENet's own pings included; 0 without a peer.
    uint32_t sinceHeardMs() const;

    // A steady clock in milliseconds, for timing the waits around the link; wraps after 2^32.
    static uint32_t milliseconds();

private:
    bool start(std::string& error);

    _ENetHost* host = nullptr;
    _ENetPeer* peer = nullptr;
    bool peerKept = false;
    bool initialised = false;
};
