// A load generator for ringmote-server, on loopback only: N matches of two
// players sending an inputs datagram 30 times a second each (as a game does),
// and a spectator for every tenth room. It measures the delay from one player's
// send to the other player's receipt, through the server (its 50th and 99th
// percentile and its largest), the datagrams lost (of those sent while
// measuring, however late they arrive), and, given the server's
// process id, the server's CPU time and its memory growth per match.
//
//   ringmote_relay_load --port P --matches N [--seconds S] [--server-pid PID]
//
// Each ENet host of the generator binds to an address of its own in 127.0.0.0/8
// (16 connections each), so that the server's limits per address are met as a
// crowd of players would meet them.
#include "online/packet.h"
#include "online/room_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <enet/enet.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int peersPerHost = 16;
constexpr double datagramPeriodMs = 1000.0 / 30.0;

uint64_t microseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

struct Player {
    ENetPeer* peer = nullptr;
    int match = 0;
    int side = 0;  // 0, 1, or 2 for a spectator
    bool started = false;
    bool asked = false;  // the joiner's or spectator's greeting is sent
    int32_t frame = 0;
    double nextSend = 0;  // milliseconds since the measurement's start
    // The first frame this player sent while measuring: only the datagrams sent then are counted,
    // however late they arrive (nothing is sent after the measurement).
    int32_t firstMeasured = 0;
};

struct Match {
    RoomCode code{};
    bool made = false;
    int joined = 0;  // players told the match started
    int players[2] = {-1, -1};
    int spectator = -1;
};

struct Load {
    std::vector<ENetHost*> hosts;
    std::vector<ENetHost*> makerHosts, guestHosts;
    int makersOnLast = 0, guestsOnLast = 0;
    std::vector<Player> players;
    std::vector<Match> matches;
    std::vector<uint32_t> delaysUs;
    bool measuring = false;
    int64_t sent = 0, received = 0, watchBytes = 0;
    int dropped = 0;  // connections the server (or ENet's time-out) ended
    ENetAddress server{};
};

void sendTo(ENetPeer* peer, const uint8_t* data, size_t size, bool reliable)
{
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, reliable ? 0 : 1, packet) != 0)
        enet_packet_destroy(packet);
}

void sendRoom(ENetPeer* peer, const RoomMessage& message)
{
    const RoomDatagram datagram = encodeRoomMessage(message);
    sendTo(peer, datagram.bytes.data(), datagram.size, true);
}

// An ENet host of its own address: makers of rooms 8 to an address (the server's limit of rooms
// per address), everyone else 16 (its limit of connections).
ENetHost* hostFor(Load& load, int side)
{
    std::vector<ENetHost*>& hosts = side == 0 ? load.makerHosts : load.guestHosts;
    int& used = side == 0 ? load.makersOnLast : load.guestsOnLast;
    const int room = side == 0 ? 8 : peersPerHost;
    if (hosts.empty() || used >= room) {
        ENetAddress own{};
        // 127.0.1.1 on, one address per host.
        const uint32_t number = static_cast<uint32_t>(load.hosts.size() + 257);
        own.host = htonl(0x7f000000u | number);
        own.port = 0;
        ENetHost* host = enet_host_create(&own, peersPerHost, 2, 0, 0);
        if (host == nullptr) {
            std::fprintf(stderr, "relay_load: cannot open a UDP socket on 127.0.%u.%u\n", number >> 8, number & 255);
            std::exit(1);
        }
        load.hosts.push_back(host);
        hosts.push_back(host);
        used = 0;
    }
    ++used;
    return hosts.back();
}

int addPlayer(Load& load, int match, int side)
{
    const size_t index = load.players.size();
    Player player;
    player.match = match;
    player.side = side;
    player.peer = enet_host_connect(hostFor(load, side), &load.server, 2, 0);
    player.peer->data = reinterpret_cast<void*>(index);
    load.players.push_back(player);
    return static_cast<int>(index);
}

void onReceive(Load& load, Player& player, const uint8_t* data, size_t size, double nowMs)
{
    Match& match = load.matches[static_cast<size_t>(player.match)];
    RoomMessage message;
    if (isRoomMessage(data, size)) {
        if (!decodeRoomMessage(data, size, message))
            return;
        if (message.kind == RoomKind::roomMade) {
            match.code = message.code;
            match.made = true;
        } else if (message.kind == RoomKind::matchStart) {
            player.started = true;
            ++match.joined;
            player.nextSend = nowMs + (player.match % 97) * datagramPeriodMs / 97.0;
        } else if (message.kind == RoomKind::watchInputs && load.measuring) {
            load.watchBytes += static_cast<int64_t>(size);
        }
        return;
    }
    Packet packet;
    if (!decodePacket(data, size, packet) || packet.kind != PacketKind::inputs || player.side > 1)
        return;
    const int sender = match.players[1 - player.side];
    if (sender < 0)
        return;
    const Player& from = load.players[static_cast<size_t>(sender)];
    const int32_t sentFrame = packet.firstFrame + packet.count - 1;
    if (from.firstMeasured == 0 || sentFrame < from.firstMeasured)
        return;
    // The sender's clock rides in the acknowledgement, which the server passes on as it is.
    const uint32_t now = static_cast<uint32_t>(microseconds() % static_cast<uint64_t>(lastOnlineFrame));
    const uint32_t then = static_cast<uint32_t>(packet.ack);
    const uint32_t delay = now >= then ? now - then : now + static_cast<uint32_t>(lastOnlineFrame) - then;
    load.delaysUs.push_back(delay);
    ++load.received;
}

void service(Load& load, double nowMs)
{
    ENetEvent event{};
    for (ENetHost* host : load.hosts) {
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_NONE || event.peer == nullptr)
                continue;
            Player& player = load.players[reinterpret_cast<size_t>(event.peer->data)];
            Match& match = load.matches[static_cast<size_t>(player.match)];
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                // Loopback under load is no congested link: nothing is thrown away to slow down.
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                if (player.side == 0)
                    sendRoom(player.peer, greeting(RoomKind::create, "1.0.0"));
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                onReceive(load, player, event.packet->data, event.packet->dataLength, nowMs);
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++load.dropped;
                player.peer = nullptr;
            }
            (void)match;
        }
    }
}

// Once a room is made its second player connects (and every tenth room's spectator), and asks for it
// once connected: nobody waits connected and silent for longer than the server allows.
void joinMadeRooms(Load& load)
{
    for (size_t m = 0; m < load.matches.size(); ++m) {
        Match& match = load.matches[m];
        if (!match.made)
            continue;
        if (match.players[1] < 0) {
            match.players[1] = addPlayer(load, static_cast<int>(m), 1);
            if (m % 10 == 0)
                match.spectator = addPlayer(load, static_cast<int>(m), 2);
        }
        for (const int index : {match.players[1], match.spectator}) {
            if (index < 0)
                continue;
            Player& player = load.players[static_cast<size_t>(index)];
            if (player.peer == nullptr || player.peer->state != ENET_PEER_STATE_CONNECTED || player.asked)
                continue;
            RoomMessage asked = greeting(player.side == 1 ? RoomKind::join : RoomKind::watch, "1.0.0");
            asked.code = match.code;
            sendRoom(player.peer, asked);
            player.asked = true;
        }
    }
}

void sendInputs(Load& load, double nowMs)
{
    for (Player& player : load.players) {
        if (!player.started || player.side > 1 || player.peer == nullptr || nowMs < player.nextSend)
            continue;
        player.nextSend += datagramPeriodMs;
        ++player.frame;
        Packet packet;
        packet.kind = PacketKind::inputs;
        packet.ack = static_cast<int32_t>(microseconds() % static_cast<uint64_t>(lastOnlineFrame));
        // The last eight frames again, as a game does until they are acknowledged.
        packet.firstFrame = std::max(1, player.frame - 7);
        packet.count = player.frame - packet.firstFrame + 1;
        for (int i = 0; i < packet.count; ++i)
            packet.inputs[static_cast<size_t>(i)] = ((packet.firstFrame + i) / 20) % 2;
        const Datagram datagram = encodePacket(packet);
        sendTo(player.peer, datagram.bytes.data(), datagram.size, false);
        if (load.measuring)
            ++load.sent;
    }
}

// The server's CPU seconds and resident kilobytes, from /proc.
void serverUse(int pid, double& cpuSeconds, long& rssKiB)
{
    cpuSeconds = 0;
    rssKiB = 0;
    if (pid <= 0)
        return;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stoll(field);
            if (i == 15)
                stime = std::stoll(field);
        }
        cpuSeconds = static_cast<double>(utime + stime) / 100.0;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            rssKiB = std::stol(line.substr(6));
}

}  // namespace

int main(int argc, char** argv)
{
    int port = defaultServerPort, matches = 100, seconds = 20, serverPid = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--port")
            port = value;
        else if (option == "--matches")
            matches = value;
        else if (option == "--seconds")
            seconds = value;
        else if (option == "--server-pid")
            serverPid = value;
    }
    if (matches < 1 || matches > 1950 || seconds < 1 || seconds > 600 || port < 1 || port > 65535) {
        std::fputs("usage: ringmote_relay_load --port P --matches 1..1950 [--seconds 1..600] [--server-pid PID]\n",
                   stderr);
        return 2;
    }
    if (enet_initialize() != 0)
        return 1;
    Load load;
    enet_address_set_host(&load.server, "127.0.0.1");
    load.server.port = static_cast<uint16_t>(port);
    double cpuBefore = 0;
    long rssBefore = 0;
    serverUse(serverPid, cpuBefore, rssBefore);

    load.matches.resize(static_cast<size_t>(matches));
    // The rooms' makers first; the others as their rooms are made.
    for (int m = 0; m < matches; ++m)
        load.matches[static_cast<size_t>(m)].players[0] = addPlayer(load, m, 0);
    const uint64_t begun = microseconds();
    const auto elapsedMs = [&] { return static_cast<double>(microseconds() - begun) / 1000.0; };
    // Connect, make the rooms and pair them: at most 30 seconds.
    for (;;) {
        service(load, elapsedMs());
        joinMadeRooms(load);
        sendInputs(load, elapsedMs());
        int ready = 0;
        for (const Match& match : load.matches)
            ready += match.joined == 2 ? 1 : 0;
        if (ready == matches)
            break;
        if (elapsedMs() > 30000) {
            std::fprintf(stderr, "relay_load: only %d of %d matches started (%d connections dropped)\n", ready,
                         matches, load.dropped);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Two seconds to settle, then the measurement.
    const double settleUntil = elapsedMs() + 2000;
    while (elapsedMs() < settleUntil) {
        service(load, elapsedMs());
        sendInputs(load, elapsedMs());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double cpuStart = 0;
    long rssRunning = 0;
    serverUse(serverPid, cpuStart, rssRunning);
    load.measuring = true;
    for (Player& player : load.players)
        player.firstMeasured = player.frame + 1;
    const double measureFrom = elapsedMs();
    const double until = measureFrom + seconds * 1000.0;
    while (elapsedMs() < until) {
        service(load, elapsedMs());
        sendInputs(load, elapsedMs());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    load.measuring = false;
    double cpuEnd = 0;
    long rssEnd = 0;
    serverUse(serverPid, cpuEnd, rssEnd);
    const double measuredSeconds = (elapsedMs() - measureFrom) / 1000.0;
    // The datagrams still on their way arrive; no more are sent.
    const double drainUntil = elapsedMs() + 500;
    while (elapsedMs() < drainUntil) {
        service(load, elapsedMs());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    std::sort(load.delaysUs.begin(), load.delaysUs.end());
    const auto percentile = [&](double p) {
        if (load.delaysUs.empty())
            return 0.0;
        const size_t at = std::min(load.delaysUs.size() - 1, static_cast<size_t>(p * load.delaysUs.size()));
        return load.delaysUs[at] / 1000.0;
    };
    std::printf(
        "matches %d, spectators %d, connections %zu, %.0f s: delay through the server p50 %.2f ms, p99 %.2f ms, "
        "max %.2f ms; %lld of %lld datagrams lost",
        matches, (matches + 9) / 10, load.players.size(), measuredSeconds, percentile(0.50), percentile(0.99),
        load.delaysUs.empty() ? 0.0 : load.delaysUs.back() / 1000.0, static_cast<long long>(load.sent - load.received),
        static_cast<long long>(load.sent));
    if (serverPid > 0)
        std::printf(
            "; server CPU %.0f%% of a core; server RSS %ld KiB before, %ld KiB with the matches: %.1f KiB a match",
            100.0 * (cpuEnd - cpuStart) / measuredSeconds, rssBefore, rssEnd,
            static_cast<double>(rssEnd - rssBefore) / matches);
    std::printf("\n");
    for (ENetHost* host : load.hosts)
        enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}
