/*
 * Gets a player into a match through a server's room. serverHandshake picks the greeting,
 * greetServer sends it once the link is connected, and a second loop reads answers until the match
 * starts or something ends the wait. Both loops poll the network and then give the window its
 * turn, so one thread serves both. The caller's NetEvent is reused by each poll, so what it holds
 * must be used before the next one. A status of 0 means carry on; any other is handed straight up.
 */
#include "netgame/server_handshake.h"

#include "io/refusal.h"
#include "netgame/online_handshake.h"
#include "netgame/online_notices.h"
#include "netgame/online_window.h"
#include "platform/stop_signals.h"
#include "ringmote_version.h"

#include <cstdio>

namespace {

// This greeting is built for its versions alone and never sent; one formatter then words both
// sides of the versionsDiffer line.
const std::string ourVersions = versionsOfMessage(greeting(RoomKind::create, RINGMOTE_VERSION));

// A room message from the server, decoded; game datagrams and anything malformed are not.
bool decodeFromServer(const NetEvent& event, RoomMessage& message)
{
    return event.kind == NetEvent::Kind::received && !event.oversize &&
           decodeRoomMessage(event.data, event.size, message);
}

}  // namespace

std::string serverName(const OnlineOptions& options)
{
    return options.joinHost + ":" + std::to_string(options.port);
}

std::string roomLink(const OnlineOptions& options, const RoomCode& code)
{
    return "http://" + serverName(options) + "/?room=" + roomCodeText(code);
}

int greetServer(NetLink& link, const OnlineOptions& options, const RoomMessage& hello, NetEvent& event,
                OnlineWindow& window)
{
    const uint32_t started = NetLink::milliseconds();
    // The limit runs from the call and no event renews it.
    while (NetLink::milliseconds() - started < silenceLimitMs) {
        // A caught interrupt, signal 2, gives 130.
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        link.poll(waitPollMs, event);
        // Asked before the event is looked at, so Escape wins over a connection arriving in the
        // same pass.
        if (!window.keepWaiting())
            return handshakeCancelled;
        if (event.kind == NetEvent::Kind::connected) {
            const RoomDatagram datagram = encodeRoomMessage(hello);
            link.send(datagram.bytes.data(), datagram.size, true);
            // Pushes the greeting out now; otherwise it could sit queued until the next poll.
            link.flush();
            return 0;
        }
        // A failed connection ends in the same line and status as silence.
        if (event.kind == NetEvent::Kind::disconnected)
            break;
    }
    sayOnline("no server answered at " + serverName(options));
    return exitFailed;
}

std::string refusalLine(const OnlineOptions& options, const RoomMessage& refusal)
{
    const std::string room = "room " + options.roomCode;
    // A reason that matches no case falls through to the general line below, so there is always
    // something to say.
    switch (refusal.reason) {
        case RefusalReason::noSuchRoom:
            return "there is no " + room + " at " + serverName(options) + " (a wrong code, or the room has expired)";
        case RefusalReason::roomFull:
            return room + " at " + serverName(options) + " already has two players";
        case RefusalReason::versionsDiffer:
            return "the server at " + serverName(options) + " runs " + versionsOfMessage(refusal) + ", this is " +
                   ourVersions;
        case RefusalReason::serverBusy:
            return "the server at " + serverName(options) + " is full; try again later";
        case RefusalReason::tooManyRooms:
            return "the server at " + serverName(options) + " has too many rooms from this address";
        case RefusalReason::matchOver:
            return "the match in " + room + " has ended; it can still be watched with --spectate";
    }
    return "the server at " + serverName(options) + " turned us away";
}

int refusalStatus(const RoomMessage& refusal)
{
    return refusal.reason == RefusalReason::versionsDiffer ? exitRefused : exitFailed;
}

int serverHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, int& localPlayer,
                    RoomCode& code, OnlineWindow& window)
{
    const bool making = options.roomCode.empty();
    // An empty code makes a room, exactly "any" plays whoever comes, and anything else is taken as
    // a room's code.
    RoomMessage hello = greeting(making                      ? RoomKind::create
                                 : options.roomCode == "any" ? RoomKind::playAnyone
                                                             : RoomKind::join,
                                 RINGMOTE_VERSION);
    if (hello.kind == RoomKind::join)
        parseRoomCode(options.roomCode, hello.code);
    // Tells a requested seed of 0 from no request, which also sends 0.
    hello.seedGiven = options.seed.has_value();
    hello.seed = options.seed.value_or(0);
    if (const int status = greetServer(link, options, hello, event, window); status != 0)
        return status;
    // A joiner knows its code already; otherwise code is written only when a roomMade answer
    // arrives.
    if (hello.kind == RoomKind::join)
        code = hello.code;
    // Waiting for a second player takes as long as it takes; the server is heard through ENet's own pings.
    for (;;) {
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        link.poll(waitPollMs, event);
        // Runs even when the poll brought nothing, so the wait can be cancelled while the server
        // is silent.
        if (!window.keepWaiting())
            return handshakeCancelled;
        // Fresh each pass, so no field of an earlier answer lingers.
        RoomMessage answer;
        if (event.kind == NetEvent::Kind::disconnected) {
            sayOnline("the server at " + serverName(options) + " is gone");
            return exitFailed;
        }
        if (!decodeFromServer(event, answer))
            continue;
        if (answer.kind == RoomKind::refused) {
            sayOnline(refusalLine(options, answer));
            return refusalStatus(answer);
        }
        // Not an end: the loop goes on until matchStart. The flush matters when stdout is a pipe,
        // where the line would otherwise stay buffered during the wait.
        if (answer.kind == RoomKind::roomMade) {
            code = answer.code;
            std::printf("ringmote: room %s: %s (waiting for a player)\n", roomCodeText(code).c_str(),
                        roomLink(options, code).c_str());
            std::fflush(stdout);
            window.showWaiting(roomMadeNotice(code, roomLink(options, code)));
        } else if (answer.kind == RoomKind::matchStart) {
            // The one way out with 0; on every other return seed and localPlayer keep the caller's
            // values.
            seed = answer.seed;
            localPlayer = answer.player;
            return 0;
        }
    }
}
