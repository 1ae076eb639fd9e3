/*
 * Formats what a server holds now and what it has counted since it started as one line of text,
 * leaving the server unchanged.
 */
#include "server/server_report.h"

std::string countsLine(const RoomServer& server)
{
    const ServerCounts& c = server.counts();
    const auto n = [](int64_t value) { return std::to_string(value); };
    // The first two figures are current sizes and can fall; those after "since start" come from
    // ServerCounts. No newline is added, so the caller must end the line.
    return n(static_cast<int64_t>(server.connectionCount())) + " connections, " +
           n(static_cast<int64_t>(server.roomCount())) + " rooms; since start: " + n(c.connectionsOpened) +
           " connections (" + n(c.connectionsRefused) + " refused, " + n(c.handshakesTimedOut) + " silent, " +
           n(c.floodsClosed) + " flooding), " + n(c.roomsMade) + " rooms (" + n(c.roomsRefused) + " refused, " +
           n(c.roomsExpired) + " expired), " + n(c.matchesStarted) + " matches, " + n(c.watchersServed) +
           " spectators, " + n(c.relayed) + " datagrams relayed; dropped: " + n(c.malformed) + " malformed, " +
           n(c.wrongKind) + " of a wrong kind, " + n(c.notAPlayer) + " not from a player, " + n(c.contradicting) +
           " contradicting, " + n(c.tooFast) + " too fast";
}
