// ringmote-server: keeps rooms and relays each match's datagrams between its two
// players, games over UDP and pages over WebSocket, and serves the page's files.
#include "io/refusal.h"
#include "platform/relay/relay_host.h"
#include "ringmote_version.h"
#include "server/room_server.h"
#include "server/server_options.h"
#include "server/server_report.h"
#include "server/system_random.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// The handlers do nothing but set these flags, and ordinary code acts on them later. volatile
// sig_atomic_t is a type that a signal handler may portably write.
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t countsRequested = 0;

void onStop(int)
{
    stopRequested = 1;
}

void onCounts(int)
{
    countsRequested = 1;
}

void catchSignals()
{
    // The braces zero the flags, so SA_RESTART is not set and a blocking call can return early
    // with EINTR. One struct serves all the calls; only its handler changes between them.
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = onCounts;
    sigaction(SIGUSR1, &action, nullptr);
    // A page that goes away mid-write must not end the server.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

// The rooms and the relay, wired together.
struct Server {
    // Declared before rooms, so it is built first and destroyed last: the outbox given to rooms
    // calls into it.
    RelayHost relay;
    RoomServer rooms;

    // The outbox keeps this object's address, so a Server has to stay where it was built; the
    // callbacks of a copy would still reach the first one.
    explicit Server(const ServerLimits& limits)
        : rooms(limits,
                ServerOutbox{
                    .context = this,
                    .send = [](void* self, ConnectionId to, const uint8_t* data, size_t size,
                               bool reliable) { static_cast<Server*>(self)->relay.send(to, data, size, reliable); },
                    .close = [](void* self,
                                ConnectionId connection) { static_cast<Server*>(self)->relay.close(connection); },
                },
                RINGMOTE_VERSION, RandomBits{nullptr, systemRandomBits})
    {
    }

    RelayEvents events()
    {
        // Every callback passes RelayHost::milliseconds(), so the room server measures its
        // timeouts and rate limits on one clock and reads no time itself. The result of opened
        // carries its refusal back to the relay.
        return RelayEvents{
            .context = this,
            .opened =
                [](void* self, uint32_t connection, const std::string& address) {
                    return static_cast<Server*>(self)->rooms.opened(connection, address, RelayHost::milliseconds());
                },
            .received =
                [](void* self, uint32_t connection, const uint8_t* data, size_t size) {
                    static_cast<Server*>(self)->rooms.received(connection, data, size, RelayHost::milliseconds());
                },
            .closed =
                [](void* self, uint32_t connection, bool saidGoodbye) {
                    static_cast<Server*>(self)->rooms.closed(connection, saidGoodbye, RelayHost::milliseconds());
                },
            .tick =
                [](void* self) {
                    Server& server = *static_cast<Server*>(self);
                    server.rooms.tick(RelayHost::milliseconds());
                    // Printing happens here rather than in the handler, where stdio must not be
                    // used. The flag is cleared before the line is built, so a signal arriving
                    // meanwhile is answered on the next tick; several between two ticks give one
                    // line.
                    if (countsRequested != 0) {
                        countsRequested = 0;
                        reportLine("ringmote-server", countsLine(server.rooms), stdout);
                    }
                },
        };
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ServerOptions options;
    std::string error;
    switch (parseServerOptions(argc, argv, options, error)) {
        case ServerCommand::showHelp:
            return printToStandardOutput("ringmote-server", serverUsage());
        case ServerCommand::showVersion:
            return printToStandardOutput("ringmote-server", std::string("ringmote-server ") + RINGMOTE_VERSION + "\n");
        case ServerCommand::refuse:
            refuseAndExit("ringmote-server", error, exitRefused);
        case ServerCommand::serve:
            break;
    }
    // Done before the relay starts, so a stop signal during startup is kept in stopRequested
    // instead of ending the process by its default action.
    catchSignals();
    ServerLimits limits;
    limits.maxRooms = options.maxRooms;
    // Room expiry is compared with differences of the millisecond clock: 60 seconds become 60000.
    limits.roomExpiryMs = options.keepRoomsSeconds * 1000;
    Server server(limits);
    RelaySettings settings;
    settings.port = options.port;
    settings.webDirectory = options.webDirectory;
    settings.behindProxy = options.behindProxy;
    settings.maxConnections = limits.maxConnections;
    if (!server.relay.start(settings, server.events(), error))
        refuseAndExit("ringmote-server", error, exitRefused);
    reportLine("ringmote-server",
               "serving rooms on UDP and TCP port " + std::to_string(options.port) +
                   (options.webDirectory.empty() ? std::string(" (no page)")
                                                 : "; the page at http://SERVER:" + std::to_string(options.port) + "/"),
               stdout);
    server.relay.run(stopRequested);
    reportLine("ringmote-server", "stopping: " + countsLine(server.rooms), stdout);
    return 0;
}
