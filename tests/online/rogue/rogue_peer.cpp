// A peer that misbehaves on purpose, for the network game's process tests: it
// joins a waiting `ringmote --host` on 127.0.0.1 over ENet and then, by its mode,
//   silent SECONDS   connects and never says hello
//   junk SECONDS     says hello, then sends a malformed datagram every 33 ms
//   useless SECONDS  says hello, then sends a well-formed inputs packet that tells nothing new every 33 ms
//   lead FRAMES      plays FRAMES frames with no key held (Escape in the last) claiming an extreme
//                    lead in every packet, then says goodbye
//   vanish FRAMES    plays FRAMES frames honestly, then closes the connection without the goodbye
// It prints "connected" or "welcomed" on standard output once it gets that far.
//
// Usage: rogue_peer MODE PORT N
#include "online/handshake.h"
#include "online/packet.h"
#include "ringmote_version.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <enet/enet.h>
#include <string>
#include <thread>

namespace {

constexpr uint32_t goodbye = 2;  // the game's own reason for leaving on purpose
constexpr int framePeriodMs = 33;

[[noreturn]] void giveUp(const char* why)
{
    std::fprintf(stderr, "rogue_peer: %s\n", why);
    std::exit(1);
}

uint32_t nowMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

class Rogue {
public:
    explicit Rogue(uint16_t port)
    {
        if (enet_initialize() != 0)
            giveUp("cannot start ENet");
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer = host == nullptr ? nullptr : enet_host_connect(host, &address, 2, 0);
        if (peer == nullptr)
            giveUp("cannot connect");
        const uint32_t until = nowMs() + 5000;
        while (!connected && nowMs() < until)
            service(50);
        if (!connected)
            giveUp("no host answered");
        say("connected");
    }

    void say(const char* what)
    {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }

    void send(const Datagram& datagram, bool reliable) { send(datagram.bytes.data(), datagram.size, reliable); }

    void send(const uint8_t* data, size_t size, bool reliable)
    {
        ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, reliable ? 0 : 1, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(host);
    }

    void handshake()
    {
        send(encodePacket(helloPacket(RINGMOTE_VERSION, std::nullopt)), true);
        const uint32_t until = nowMs() + 5000;
        while (!welcomed && nowMs() < until)
            service(50);
        if (!welcomed)
            giveUp("the host did not welcome us");
        say("welcomed");
    }

    // Events for up to waitMs: the host's inputs noted, everything else dropped.
    void service(uint32_t waitMs)
    {
        ENetEvent event{};
        const uint32_t until = nowMs() + waitMs;
        do {
            while (enet_host_service(host, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    connected = true;
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    hostGone = true;
                else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    note(event.packet->data, event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                }
            }
        } while (static_cast<int32_t>(until - nowMs()) > 0);
    }

    // Plays `frames` frames at the game's pace with no key held, Escape in the last one if asked.
    void play(int32_t frames, bool claimExtremeLead, bool escapeAtEnd)
    {
        for (int32_t frame = 1; frame <= frames && !hostGone; ++frame) {
            inputs[frame] = escapeAtEnd && frame == frames ? inputEscape : 0;
            played = frame;
            sendInputs(claimExtremeLead);
            service(framePeriodMs);
        }
    }

    // Goes on sending until the host holds every input and has played as far, for at most five seconds.
    void linger(bool claimExtremeLead)
    {
        const uint32_t until = nowMs() + 5000;
        while ((hostAck < played || hostHeard < played) && !hostGone && nowMs() < until) {
            sendInputs(claimExtremeLead);
            service(framePeriodMs);
        }
    }

    bool gone() const { return hostGone; }

    void leave(uint32_t reason)
    {
        if (hostGone)
            return;
        enet_peer_disconnect(peer, reason);
        const uint32_t until = nowMs() + 1000;
        ENetEvent event{};
        while (nowMs() < until && enet_host_service(host, &event, 10) >= 0) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                break;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }

private:
    void note(const uint8_t* data, size_t size)
    {
        Packet packet;
        if (!decodePacket(data, size, packet))
            return;
        if (packet.kind == PacketKind::welcome)
            welcomed = true;
        if (packet.kind != PacketKind::inputs)
            return;
        hostAck = std::max(hostAck, packet.ack);
        if (packet.firstFrame <= hostHeard + 1)
            hostHeard = std::max(hostHeard, packet.firstFrame + packet.count - 1);
    }

    void sendInputs(bool claimExtremeLead)
    {
        Packet packet;
        packet.kind = PacketKind::inputs;
        packet.ack = hostHeard;
        packet.lead = claimExtremeLead ? -lastOnlineFrame : played - hostHeard;
        packet.firstFrame = hostAck + 1;
        packet.count = std::min(played - hostAck, inputsPerPacket);
        for (int i = 0; i < packet.count; ++i)
            packet.inputs[static_cast<size_t>(i)] = inputs[packet.firstFrame + i];
        send(encodePacket(packet), false);
    }

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool welcomed = false;
    bool hostGone = false;  // the host closed the connection
    int32_t hostHeard = 0;  // the host's inputs held without a gap
    int32_t hostAck = 0;    // our inputs the host holds without a gap
    int32_t played = 0;
    uint8_t inputs[100000] = {};
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        giveUp("usage: rogue_peer silent|junk|useless|lead|vanish PORT N");
    const std::string mode = argv[1];
    const auto port = static_cast<uint16_t>(std::atoi(argv[2]));
    const int count = std::atoi(argv[3]);
    if (count <= 0 || count >= 100000)
        giveUp("N must be from 1 to 99999");
    static Rogue rogue(port);  // static: its input ring is large
    if (mode == "silent") {
        rogue.service(static_cast<uint32_t>(count) * 1000);
        return 0;
    }
    rogue.handshake();
    if (mode == "junk" || mode == "useless") {
        Packet nothing;
        nothing.kind = PacketKind::inputs;
        nothing.count = 0;
        const Datagram useless = encodePacket(nothing);
        const uint8_t junk[] = {0xff};
        for (uint32_t until = nowMs() + static_cast<uint32_t>(count) * 1000;
             static_cast<int32_t>(until - nowMs()) > 0 && !rogue.gone();) {
            if (mode == "junk")
                rogue.send(junk, sizeof junk, false);
            else
                rogue.send(useless, false);
            rogue.service(framePeriodMs);
        }
        return 0;
    }
    if (mode == "lead" || mode == "vanish") {
        const bool lead = mode == "lead";
        rogue.play(count, lead, lead);
        if (lead) {
            rogue.linger(lead);
            rogue.leave(goodbye);
        } else {
            rogue.leave(0);
        }
        return 0;
    }
    giveUp("unknown mode");
}
