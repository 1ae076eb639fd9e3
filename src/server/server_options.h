#pragma once
// ringmote-server's command line:
//   ringmote-server [--port N] [--web DIR] [--behind-proxy] [--max-rooms N] [--keep-rooms SECONDS]
//   ringmote-server --help | --version
#include "online/room_protocol.h"

#include <cstdint>
#include <string>

struct ServerOptions {
    uint16_t port = defaultServerPort;  // UDP for games, TCP for pages
    std::string webDirectory;           // the page's files; empty: no page served
    bool behindProxy = false;
    int maxRooms = 2000;
    uint32_t keepRoomsSeconds = 180;  // how long a room is kept after the last person left it
};

enum class ServerCommand { serve, showHelp, showVersion, refuse };

// Reads the arguments; on refuse, error holds one line saying what is wrong.
ServerCommand parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error);

// What --help prints.
std::string serverUsage();
