/*
 * Brings two machines from an unopened link to an agreed seed, or to an exit status. openLink runs
 * first, then one of the two handshakes on the same link; cancelWait belongs after
 * handshakeCancelled. The joiner sends a hello once connected, the host replies with a welcome or
 * a refusal, and each side takes the seed from that same reply, so both hold one number. Both
 * loops poll in short steps, so that a stop signal or a cancelled window is noticed quickly.
 */
#include "netgame/online_handshake.h"

#include "io/refusal.h"
#include "netgame/online_window.h"
#include "online/handshake.h"
#include "platform/stop_signals.h"
#include "ringmote_version.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Made through versionsOf, like the text for the other side's packet, so that the two halves of a
// refusal line read alike. No seed is needed for that.
const std::string ourVersions = versionsOf(helloPacket(RINGMOTE_VERSION, std::nullopt));

bool sendPacket(NetLink& link, const Packet& packet)
{
    const Datagram datagram = encodePacket(packet);
    return link.send(datagram.bytes.data(), datagram.size, true);
}

// A datagram that decodes to a packet; an oversize one never does.
bool decodeEvent(const NetEvent& event, Packet& packet)
{
    return event.kind == NetEvent::Kind::received && decodePacket(event.data, event.oversize ? 0 : event.size, packet);
}

// Why the host at `where` closed the connection during the handshake, in its own words.
std::string turnedAway(const std::string& where, uint32_t reason)
{
    switch (reason) {
        case netBusy:
            return "the game at " + where + " already has two players";
        case netJoining:
            return "another player is joining the game at " + where + "; try again in a few seconds";
        case netNoHello:
            return "the game at " + where + " dropped us before our hello arrived";
        default:
            return "the game at " + where + " turned us away";
    }
}

}  // namespace

int cancelWait(NetLink& link)
{
    link.leave(goodbyeMs);
    sayOnline("cancelled before the match started");
    return exitCancelled;
}

// For a joiner, 0 means only that the attempt has begun: whether a game answers is learned in
// joinHandshake, from its connected event.
int openLink(NetLink& link, const OnlineOptions& options)
{
    std::string error;
    const bool opened = options.role == OnlineRole::host ? link.listen(options.port, error)
                                                         : link.connect(options.joinHost, options.port, error);
    if (opened)
        return 0;
    sayOnline(error);
    return exitRefused;
}

int hostHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, OnlineWindow& window)
{
    std::printf("ringmote: waiting for a player on UDP port %u\n", static_cast<unsigned>(options.port));
    std::fflush(stdout);
    // A connection that says nothing must not keep the game from others for long.
    bool connected = false;
    uint32_t connectedAt = 0;
    while (caughtStopSignal() == 0) {
        link.poll(waitPollMs, event);
        if (!window.keepWaiting())
            return handshakeCancelled;
        if (event.kind == NetEvent::Kind::connected) {
            connected = true;
            connectedAt = NetLink::milliseconds();
        } else if (event.kind == NetEvent::Kind::disconnected) {
            connected = false;
        }
        // Unsigned subtraction stays right when the millisecond counter wraps: connected at
        // 4294967000 and read at 2704, the difference is 3000 and the limit is reached. Packets
        // other than a hello leave connectedAt alone, so they buy no extra time.
        if (connected && NetLink::milliseconds() - connectedAt >= helloLimitMs) {
            link.dropPeer();
            connected = false;
        }
        Packet hello;
        if (!decodeEvent(event, hello) || hello.kind != PacketKind::hello)
            continue;
        const Packet answer =
            answerHello(hello, RINGMOTE_VERSION, options.seed, static_cast<uint32_t>(std::time(nullptr)));
        // Sent before its kind is looked at, since a refused joiner needs the answer too: it reads
        // this side's versions from it.
        sendPacket(link, answer);
        if (answer.kind == PacketKind::refused) {
            link.leave(goodbyeMs);
            sayOnline("the other player runs " + versionsOf(hello) + ", this is " + ourVersions);
            return exitRefused;
        }
        // The loop ends here and polls no more, so the welcome is pushed out now instead of
        // waiting for a later call.
        link.flush();
        link.keepPeer();
        seed = answer.seed;
        return 0;
    }
    return 128 + caughtStopSignal();
}

int joinHandshake(NetLink& link, const OnlineOptions& options, NetEvent& event, uint32_t& seed, OnlineWindow& window)
{
    const std::string where = options.joinHost + ":" + std::to_string(options.port);
    bool connected = false;
    // Counted on the clock, not in polls: a poll that returns early must not shorten the wait.
    uint32_t lastNews = NetLink::milliseconds();
    // lastNews moves only when the connection is made, so reaching the host and getting its answer
    // each have the full silence limit. Other packets do not extend it.
    while (NetLink::milliseconds() - lastNews < silenceLimitMs) {
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        link.poll(waitPollMs, event);
        if (!window.keepWaiting())
            return handshakeCancelled;
        Packet answer;
        if (event.kind == NetEvent::Kind::connected) {
            connected = true;
            sendPacket(link, helloPacket(RINGMOTE_VERSION, options.seed));
            link.flush();
            lastNews = NetLink::milliseconds();
        } else if (event.kind == NetEvent::Kind::disconnected) {
            sayOnline(turnedAway(where, event.reason));
            return exitFailed;
        } else if (decodeEvent(event, answer) && answer.kind == PacketKind::welcome) {
            seed = answer.seed;
            return 0;
        } else if (decodeEvent(event, answer) && answer.kind == PacketKind::refused) {
            sayOnline("the game at " + where + " runs " + versionsOf(answer) + ", this is " + ourVersions);
            return exitRefused;
        }
    }
    sayOnline(connected ? "the game at " + where + " did not answer the handshake" : "no game answered at " + where);
    return exitFailed;
}
