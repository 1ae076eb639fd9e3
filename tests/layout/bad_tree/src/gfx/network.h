#pragma once
// Breaks the rule: ENet outside the platform folder.
#include <enet/enet.h>

inline int serviceOnce(ENetHost* host, ENetEvent* event)
{
    return enet_host_service(host, event, 0);
}
