#pragma once
// The server's side of the network: one port number for both, UDP for games
// (ENet, many peers) and TCP for pages (HTTP for the page's files, WebSocket for
// its messages), served by one event loop. Every connection, whichever way it
// came, is a number; what arrives on it is handed on as bytes, and nothing here
// knows what they mean. ENet and libwebsockets stay behind this header.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What the relay reports; the server's rooms answer.
struct RelayEvents {
    void* context;
    // A connection opened from this address (IPv4 or IPv6, as text); false turns it away.
    bool (*opened)(void* context, uint32_t connection, const std::string& address);
    void (*received)(void* context, uint32_t connection, const uint8_t* data, size_t size);
    // The connection has gone: it said goodbye (or closed cleanly), or it fell silent.
    void (*closed)(void* context, uint32_t connection, bool saidGoodbye);
    // Every few milliseconds.
    void (*tick)(void* context);
};

struct RelaySettings {
    uint16_t port = 0;
    std::string webDirectory;  // the page's files, served over HTTP; empty: none
    bool behindProxy = false;  // a page's address is the last X-Forwarded-For of a proxy on this machine
    int maxConnections = 4000;
};

class RelayHost {
public:
    RelayHost();
    RelayHost(const RelayHost&) = delete;
    RelayHost& operator=(const RelayHost&) = delete;
    ~RelayHost();

    // Opens the UDP and TCP ports; false and one line in error on failure.
    bool start(const RelaySettings& settings, const RelayEvents& events, std::string& error);
    // Serves until stopFlag becomes non-zero (a signal handler sets it).
    void run(const volatile std::sig_atomic_t& stopFlag);
    // Queues a message to a connection; reliable ones may not be lost (a page's always arrive).
    void send(uint32_t connection, const uint8_t* data, size_t size, bool reliable);
    // Closes a connection once what is queued to it has gone.
    void close(uint32_t connection);

    // A steady clock in milliseconds, and in microseconds.
    static uint64_t milliseconds();
    static uint64_t microseconds();

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
