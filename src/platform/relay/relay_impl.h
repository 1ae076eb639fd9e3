#pragma once
// The inside of RelayHost: the ENet host of the games, the libwebsockets context
// of the pages, and the table from connection numbers to either.
#include "platform/relay/relay_host.h"

#include <deque>
#include <enet/enet.h>
#include <libwebsockets.h>
#include <unordered_map>
#include <vector>

// What a page's connection has queued to go out; libwebsockets writes when the socket can take it.
struct PageConnection {
    struct lws* socket = nullptr;
    std::deque<std::vector<uint8_t>> queued;  // each with LWS_PRE bytes of room in front
    size_t queuedBytes = 0;
    bool closing = false;
    bool saidGoodbye = false;
    bool skipping = false;  // inside a message that came in more than one piece
};

// The timer that services ENet and ticks the rooms, with the way back to its owner.
struct RelayTimer {
    lws_sorted_usec_list_t sul;
    RelayHost::Impl* owner;
};

struct RelayHost::Impl {
    RelaySettings settings;
    RelayEvents events{};
    uint32_t nextConnection = 1;

    ENetHost* games = nullptr;
    bool enetStarted = false;
    std::unordered_map<uint32_t, ENetPeer*> gamePeers;
    struct lws* gameSocket = nullptr;  // libwebsockets' watch on the games' UDP socket
    uint64_t lastServiceUs = 0;
    bool serviceDue = false;  // a service of the games is scheduled and the socket's watch paused
    RelayTimer serviceTimer{};

    struct lws_context* context = nullptr;
    std::unordered_map<uint32_t, PageConnection> pages;
    std::vector<struct lws_protocols> protocols;
    struct lws_http_mount mount {};
    struct lws_protocol_vhost_options wasmType {};
    struct lws_protocol_vhost_options textType {};
    lws_retry_bo_t idlePolicy{};
    RelayTimer timer{};
    uint64_t lastTick = 0;

    uint32_t newConnection();
    bool startGames(std::string& error);
    void serviceGames();
    // Datagrams have come: serviced now, or at most a millisecond after the last service.
    void gamesReadable();
    void sendToGame(uint32_t connection, const uint8_t* data, size_t size, bool reliable);
    void closeGame(uint32_t connection);

    bool startPages(std::string& error);
    void sendToPage(uint32_t connection, const uint8_t* data, size_t size);
    void closePage(uint32_t connection);
    void stopPages();
};

// libwebsockets' callback of the page's WebSocket protocol, and of the games' UDP socket.
int pageCallback(struct lws* socket, enum lws_callback_reasons reason, void* user, void* in, size_t length);
int gameSocketCallback(struct lws* socket, enum lws_callback_reasons reason, void* user, void* in, size_t length);
