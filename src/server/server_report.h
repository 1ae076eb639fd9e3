#pragma once
// What the server has counted, as one line for its log.
#include "server/room_server.h"

#include <string>

std::string countsLine(const RoomServer& server);
