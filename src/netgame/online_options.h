#pragma once
// What the command line (or a title screen) asks of a game over the network.
#include "hud/palette.h"

class SoundOutput;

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
    // Shown over the picture only: the match, its trace and its recording are the same without them.
    bool hud = false;                  // the status overlay shows from the start (H shows or hides it)
    const Palette* palette = nullptr;  // none: the game's own colours
    bool markers = false;              // a ring and the player's number on each head
    // A match played (not one watched) is kept in the kept matches' folder, as a local one is.
    bool keepMatches = true;
    // The sound card the match's frames are heard on, as they are shown (none: silent).
    SoundOutput* sound = nullptr;
};
