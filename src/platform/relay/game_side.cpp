// The games' side of the relay: one ENet host for every game that connects.
#include "platform/relay/relay_impl.h"

#include "core/connection_rules.h"

#include <arpa/inet.h>
#include <unistd.h>

namespace {

constexpr size_t channelCount = 2;
constexpr uint8_t reliableChannel = 0;
constexpr uint8_t inputChannel = 1;
// ENet goes through every peer each time it is serviced: at most once a millisecond, however
// many datagrams come, so that the cost of a datagram does not grow with the number of peers.
constexpr uint64_t serviceGapUs = 1000;
// ENet's own peers at most, whatever the settings ask.
constexpr int enetPeerLimit = 4095;

uint32_t connectionOf(const ENetPeer* peer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

bool RelayHost::Impl::startGames(std::string& error)
{
    if (enet_initialize() != 0) {
        error = "cannot start the network library";
        return false;
    }
    enetStarted = true;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = settings.port;
    const size_t peers = static_cast<size_t>(std::min(settings.maxConnections, enetPeerLimit));
    games = enet_host_create(&address, peers, channelCount, 0, 0);
    if (games == nullptr) {
        error = "cannot listen on UDP port " + std::to_string(settings.port) + " (is it in use?)";
        return false;
    }
    // No message of ours is larger than a few hundred bytes: a peer cannot make ENet hold more.
    games->maximumPacketSize = 4096;
    games->maximumWaitingData = 65536;
    return true;
}

void RelayHost::Impl::serviceGames()
{
    if (games == nullptr)
        return;
    lastServiceUs = RelayHost::microseconds();
    ENetEvent event{};
    while (enet_host_service(games, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                char text[INET_ADDRSTRLEN] = {};
                in_addr address{};
                address.s_addr = event.peer->address.host;
                inet_ntop(AF_INET, &address, text, sizeof text);
                const uint32_t id = newConnection();
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                enet_peer_timeout(event.peer, 0, silenceLimitMs, silenceLimitMs);
                // The relay throws no input away to slow a sender down: the game itself keeps its pace.
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                if (events.opened(events.context, id, text)) {
                    gamePeers[id] = event.peer;
                } else {
                    event.peer->data = nullptr;
                    enet_peer_disconnect(event.peer, netBusy);
                }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const uint32_t id = connectionOf(event.peer);
                if (id != 0)
                    events.received(events.context, id, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const uint32_t id = connectionOf(event.peer);
                event.peer->data = nullptr;
                if (id != 0 && gamePeers.erase(id) != 0)
                    events.closed(events.context, id, event.data == netGoodbye);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    // The last call, which found no event, has sent what the events queued: no flush needed.
}

void RelayHost::Impl::sendToGame(uint32_t connection, const uint8_t* data, size_t size, bool reliable)
{
    const auto found = gamePeers.find(connection);
    if (found == gamePeers.end())
        return;
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet != nullptr && enet_peer_send(found->second, reliable ? reliableChannel : inputChannel, packet) != 0)
        enet_packet_destroy(packet);
}

void RelayHost::Impl::closeGame(uint32_t connection)
{
    const auto found = gamePeers.find(connection);
    if (found != gamePeers.end())
        enet_peer_disconnect_later(found->second, 0);
}

void RelayHost::Impl::gamesReadable()
{
    const uint64_t now = RelayHost::microseconds();
    if (now - lastServiceUs >= serviceGapUs) {
        serviceGames();
        return;
    }
    if (serviceDue)
        return;
    // Until then the socket is not watched, or the loop would wake for it again at once.
    serviceDue = true;
    lws_rx_flow_control(gameSocket, 0);
    serviceTimer.owner = this;
    lws_sul_schedule(
        context, 0, &serviceTimer.sul,
        [](lws_sorted_usec_list_t* sul) {
            RelayHost::Impl& relay = *reinterpret_cast<RelayTimer*>(sul)->owner;
            relay.serviceDue = false;
            lws_rx_flow_control(relay.gameSocket, 1);
            relay.serviceGames();
        },
        static_cast<lws_usec_t>(lastServiceUs + serviceGapUs - now));
}

int gameSocketCallback(struct lws* socket, enum lws_callback_reasons reason, void*, void*, size_t)
{
    if (reason != LWS_CALLBACK_RAW_RX_FILE)
        return 0;
    auto* const impl = static_cast<RelayHost::Impl*>(lws_get_opaque_user_data(socket));
    if (impl != nullptr)
        impl->gamesReadable();
    return 0;
}
