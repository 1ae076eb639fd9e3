/*
 * Turns the server's command line into a ServerOptions and a ServerCommand. parseServerOptions
 * resets the options, then draws them one by one from an OptionReader driven by the table and
 * hands each to takeOption, which checks the value and stores it. The first bad value ends the
 * parse with refuse. Other results of the reader, such as help, version or the end of the
 * arguments, leave the loop and are told apart after it.
 */
#include "server/server_options.h"

#include "io/option_table.h"
#include "io/quote.h"

#include <sys/stat.h>

namespace {

enum Option { port, web, behindProxy, maxRooms, keepRooms };

// The last column comes back through reader.action(), which takeOption casts to Option. A new
// option needs an enumerator, a row here, a case in takeOption and its text in serverUsage.
constexpr OptionRow serverOptionTable[] = {
    {"--port", OptionValue::required, false, port},
    {"--web", OptionValue::required, false, web},
    {"--behind-proxy", OptionValue::none, false, behindProxy},
    {"--max-rooms", OptionValue::required, false, maxRooms},
    {"--keep-rooms", OptionValue::required, false, keepRooms},
};

// Also called for an option whose value is missing, so a case cannot assume that there is one: web
// tests for null before it looks at the first character.
bool takeOption(const OptionReader& reader, ServerOptions& options, std::string& error)
{
    const char* const value = reader.value();
    uint64_t number = 0;
    switch (static_cast<Option>(reader.action())) {
        case port:
            // The upper bound keeps the cast to uint16_t exact: 65536 would wrap to 0.
            if (!takeWholeNumber(reader.argument(), value, 1, 65535, number, error))
                return false;
            options.port = static_cast<uint16_t>(number);
            return true;
        case maxRooms:
            // The ceiling equals the default, so this option can only lower the number of rooms.
            if (!takeWholeNumber(reader.argument(), value, 1, 2000, number, error))
                return false;
            options.maxRooms = static_cast<int>(number);
            return true;
        case keepRooms:
            // The ceiling is one day. In milliseconds, the unit of ServerLimits::roomExpiryMs,
            // that is 86400000, which still fits in 32 bits.
            if (!takeWholeNumber(reader.argument(), value, 1, 86400, number, error))
                return false;
            options.keepRoomsSeconds = static_cast<uint32_t>(number);
            return true;
        case web: {
            struct stat status {};
            if (value == nullptr || value[0] == '\0') {
                error = "--web needs a folder";
                return false;
            }
            // stat follows symbolic links, so a link to a folder is accepted.
            if (stat(value, &status) != 0 || !S_ISDIR(status.st_mode)) {
                error = "--web: " + quoted(value) + " is not a folder";
                return false;
            }
            // libwebsockets serves from the folder as named: make it absolute.
            char* const absolute = realpath(value, nullptr);
            // Can still fail after the check above, for instance if the folder is removed in
            // between.
            if (absolute == nullptr) {
                error = "--web: cannot find " + quoted(value);
                return false;
            }
            // The string takes its own copy, so the buffer that realpath allocated can be freed at
            // once.
            options.webDirectory = absolute;
            free(absolute);
            return true;
        }
        case behindProxy:
            options.behindProxy = true;
            return true;
    }
    return true;
}

}  // namespace

ServerCommand parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error)
{
    // Nothing the caller had in options survives. After a refusal it may hold the options taken
    // before the bad one.
    options = ServerOptions{};
    OptionReader reader(argc, argv, serverOptionTable);
    OptionRead read = reader.next();
    for (; read == OptionRead::option || read == OptionRead::missingValue; read = reader.next()) {
        if (!takeOption(reader, options, error))
            return ServerCommand::refuse;
    }
    if (read == OptionRead::help || read == OptionRead::version)
        return read == OptionRead::help ? ServerCommand::showHelp : ServerCommand::showVersion;
    if (read == OptionRead::unknown)
        error = "unknown option " + quoted(reader.argument()) + " (see ringmote-server --help)";
    else if (read == OptionRead::repeated)
        error = reader.argument() + " given twice";
    return read == OptionRead::end ? ServerCommand::serve : ServerCommand::refuse;
}

std::string serverUsage()
{
    // Ranges and defaults are written out here as plain text, so a change to ServerOptions or to
    // the bounds in takeOption must be repeated by hand.
    return "Usage: ringmote-server [--port N] [--web DIR] [--behind-proxy] [--max-rooms N]\n"
           "                       [--keep-rooms SECONDS]\n"
           "       ringmote-server --help | --version\n"
           "\n"
           "Keeps rooms for games over the network and relays each match between its\n"
           "two players: games reach it over UDP, pages over WebSocket, on one port\n"
           "number. Anyone may watch a room's match from its first frame.\n"
           "\n"
           "Options:\n"
           "  --port N          UDP and TCP port N (default 24643)\n"
           "  --web DIR         serve the page's files from DIR over HTTP, so that\n"
           "                    http://SERVER:PORT/?room=CODE opens a room in a browser\n"
           "  --behind-proxy    a page that comes through a proxy on this machine is\n"
           "                    known by the last address in its X-Forwarded-For\n"
           "  --max-rooms N     rooms alive at once, 1 to 2000 (default 2000)\n"
           "  --keep-rooms SECONDS  how long a room is kept for its spectators after the\n"
           "                    last person left it (default 180)\n"
           "  --help            print this help and exit\n"
           "  --version         print the version and exit\n"
           "\n"
           "SIGUSR1 prints what the server has counted; SIGINT and SIGTERM stop it\n"
           "(status 0). Exit status: 2 when it cannot start (a bad option, a port in\n"
           "use); 1 when it fails later. See ringmote-server(6): man 6 ringmote-server\n";
}
