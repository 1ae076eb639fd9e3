#pragma once
// What the command line asks of a game over the network.
#include <cstdint>
#include <optional>
#include <string>

// The UDP port a game waits on for the other player unless told another.
constexpr uint16_t defaultOnlinePort = 24642;

// host and join: two games straight; server: a room on a server of rooms; spectate: watch one.
enum class OnlineRole { none, host, join, server, spectate };

struct OnlineOptions {
    OnlineRole role = OnlineRole::none;
    std::string joinHost;               // join: the host's name or IPv4 address; server, spectate: the server's
    uint16_t port = defaultOnlinePort;  // host: the port to wait on; join, server, spectate: the one to reach
    std::string roomCode;               // server: empty makes a room, "any" plays anyone; else the room's code
    std::string keysPath;               // empty: the local player plays from the keyboard
    std::optional<uint32_t> seed;       // none: the other side's, or the host's clock
    std::string recordPath;             // empty: no recording
    std::string tracePath;              // empty: no trace
    bool lowCpu = false;
};
