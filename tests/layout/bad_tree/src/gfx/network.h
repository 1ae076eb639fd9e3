#pragma once
// Breaks the rule: ENet and libwebsockets outside the platform folder.
#include <enet/enet.h>
#include <libwebsockets.h>

inline int serviceOnce(ENetHost* host, ENetEvent* event)
{
    return enet_host_service(host, event, 0);
}

inline int serviceWeb(struct lws_context* context)
{
    return lws_service(context, 0);
}
