/*
 * Pairs players in rooms, passes their packets across and shows matches to spectators, with no
 * input or output of its own: events come in through opened, received, closed and tick, and bytes
 * leave through the outbox. A connection starts as greeting, becomes player or watcher once its
 * request is granted, and turns closing when the server drops it; that role decides how received
 * treats its data. Accepted inputs also go into the room's history, from which spectators are fed
 * at their own pace. Connections, rooms and addresses refer to one another by id, key and text, so
 * a change to one has to be carried to the others.
 */
#include "server/room_server.h"

#include <algorithm>
#include <string>

namespace {

// Room messages a game may send before it is in a room.
bool isGreeting(RoomKind kind)
{
    return kind == RoomKind::create || kind == RoomKind::join || kind == RoomKind::playAnyone ||
           kind == RoomKind::watch;
}

}  // namespace

RoomServer::RoomServer(const ServerLimits& serverLimits, const ServerOutbox& serverOutbox,
                       const std::string& gameVersion, const RandomBits& randomBits)
    : limits(serverLimits), outbox(serverOutbox), version(gameVersion), random(randomBits)
{
}

uint64_t RoomServer::keyOf(const RoomCode& code)
{
    // Bit 40 set: no code has key 0, which stands for no room.
    uint64_t key = 1;
    // Each character adds five bits, its place in the alphabet, so eight of them fill bits 0 to
    // 39. Places 0,0,0,0,0,0,0,3 give 2^40 + 3.
    for (const char c : code) {
        const char* const at = std::char_traits<char>::find(roomCodeAlphabet, 32, c);
        key = key << 5 | static_cast<uint64_t>(at == nullptr ? 0 : at - roomCodeAlphabet);
    }
    return key;
}

RoomServer::Room* RoomServer::findRoom(const RoomCode& code)
{
    const auto found = rooms.find(keyOf(code));
    return found == rooms.end() ? nullptr : &found->second;
}

int32_t RoomServer::confirmedOf(const Room& room) const
{
    // Up to this frame both players' inputs are known: with 120 heard from one and 115 from the
    // other, it is 115. Later history bytes may hold one player's bits alone.
    return std::min(room.heard[0], room.heard[1]);
}

size_t RoomServer::historyBytes() const
{
    // Capacity rather than size, so that space reserved for growth is counted as well.
    size_t bytes = 0;
    for (const auto& [key, room] : rooms)
        bytes += room.history.capacity();
    return bytes;
}

bool RoomServer::opened(ConnectionId id, const std::string& address, uint64_t now)
{
    clock = now;
    const auto known = addresses.find(address);
    Address* from = known == addresses.end() ? nullptr : &known->second;
    const bool overall = static_cast<int>(connections.size()) >= limits.maxConnections;
    const bool tooMany = from != nullptr && from->connections >= limits.connectionsPerAddress;
    // A full server makes no record for a new address, so refused newcomers do not grow the map.
    // From here on the pointer is null only when overall is true, and the test below relies on
    // that by checking overall first.
    if (from == nullptr && !overall)
        from = &addresses.emplace(address, Address{0, 0, RateBucket(limits.connectsPerAddressPerSecond, now)})
                    .first->second;
    // The order decides what costs a token: a connection over either limit is refused without
    // spending one, while a duplicate id is refused after taking it.
    if (overall || tooMany || !from->connects.take(now) || connections.count(id) != 0) {
        ++tally.connectionsRefused;
        return false;
    }
    ++from->connections;
    Connection connection;
    connection.address = address;
    connection.openedAt = now;
    connection.messages = RateBucket(limits.messagesPerSecond, now);
    connection.floodWindow = now;
    connections.emplace(id, std::move(connection));
    ++tally.connectionsOpened;
    return true;
}

// On false the caller must drop the message and leave the connection alone, since it may just have
// been closed.
bool RoomServer::allowMessage(ConnectionId id, Connection& connection, uint64_t now)
{
    if (connection.messages.take(now))
        return true;
    ++tally.tooFast;
    // A drop a second or more after the window began starts a new count. With a limit of 100, the
    // 101st drop within one window closes the connection.
    if (now - connection.floodWindow >= 1000) {
        connection.floodWindow = now;
        connection.floodDrops = 0;
    }
    if (++connection.floodDrops > limits.floodDropsBeforeClose) {
        ++tally.floodsClosed;
        closeConnection(id, connection);
    }
    return false;
}

void RoomServer::received(ConnectionId id, const uint8_t* data, size_t size, uint64_t now)
{
    clock = now;
    const auto found = connections.find(id);
    // A closing connection stays in the map until closed is called for it; what still arrives in
    // between is ignored and not counted.
    if (found == connections.end() || found->second.role == Role::closing)
        return;
    Connection& connection = found->second;
    if (!allowMessage(id, connection, now))
        return;
    switch (connection.role) {
        case Role::greeting:
            greet(id, connection, data, size);
            break;
        case Role::player:
            relay(id, connection, data, size);
            break;
        case Role::watcher: {
            // A spectator sends nothing that anyone needs; what it sends is only counted.
            RoomMessage message;
            Packet packet;
            if (decodeRoomMessage(data, size, message))
                ++tally.wrongKind;
            else if (decodePacket(data, size, packet))
                ++tally.notAPlayer;
            else
                ++tally.malformed;
            break;
        }
        case Role::closing:
            break;
    }
}

void RoomServer::greet(ConnectionId id, Connection& connection, const uint8_t* data, size_t size)
{
    RoomMessage asked;
    Packet packet;
    if (!decodeRoomMessage(data, size, asked)) {
        if (decodePacket(data, size, packet))
            ++tally.notAPlayer;
        else
            ++tally.malformed;
        return;
    }
    if (!isGreeting(asked.kind)) {
        ++tally.wrongKind;
        return;
    }
    // The protocol number and the version text must both match before any room is looked at, for
    // spectators too. The refusal carries the server's own pair.
    if (asked.protocol != onlineProtocolVersion || asked.version != version) {
        refuse(id, connection, RefusalReason::versionsDiffer);
        return;
    }
    switch (asked.kind) {
        case RoomKind::create:
            createRoom(id, connection, asked, false);
            break;
        case RoomKind::playAnyone: {
            // anyoneRoom is the key of the one room waiting for any opponent. When it is 0 the
            // lookup misses, because every key has bit 40 set, and this caller opens the next such
            // room.
            const auto waiting = rooms.find(anyoneRoom);
            if (waiting != rooms.end() && waiting->second.state == RoomState::waiting &&
                waiting->second.players[0] != 0) {
                anyoneRoom = 0;
                joinRoom(id, connection, waiting->second, asked);
            } else {
                createRoom(id, connection, asked, true);
            }
            break;
        }
        case RoomKind::join: {
            Room* const room = findRoom(asked.code);
            if (room == nullptr)
                refuse(id, connection, RefusalReason::noSuchRoom);
            else if (room->state == RoomState::ended)
                refuse(id, connection, RefusalReason::matchOver);
            else if (room->state == RoomState::playing || room->players[0] == 0)
                refuse(id, connection, RefusalReason::roomFull);
            else
                joinRoom(id, connection, *room, asked);
            break;
        }
        case RoomKind::watch:
            watchRoom(id, connection, asked);
            break;
        default:
            break;
    }
}

void RoomServer::createRoom(ConnectionId id, Connection& connection, const RoomMessage& asked, bool anyone)
{
    // This finds the existing record: opened made it, and tick keeps it while the address has a
    // connection or a room.
    Address& from = addresses[connection.address];
    if (from.rooms >= limits.roomsPerAddress) {
        refuse(id, connection, RefusalReason::tooManyRooms);
        return;
    }
    if (static_cast<int>(rooms.size()) >= limits.maxRooms) {
        refuse(id, connection, RefusalReason::serverBusy);
        return;
    }
    // 40 random bits: a collision is rare, and a few tries make it vanishingly so.
    RoomCode code = roomCodeFromBits(random.next(random.context));
    for (int tries = 0; tries < 16 && rooms.count(keyOf(code)) != 0; ++tries)
        code = roomCodeFromBits(random.next(random.context));
    if (rooms.count(keyOf(code)) != 0) {
        refuse(id, connection, RefusalReason::serverBusy);
        return;
    }
    Room room;
    room.code = code;
    room.creatorAddress = connection.address;
    room.anyone = anyone;
    room.players[0] = id;
    room.seedGiven[0] = asked.seedGiven;
    room.seedAsked[0] = asked.seed;
    const uint64_t key = keyOf(code);
    rooms.emplace(key, std::move(room));
    // The room counts against its creator's address until eraseRoom, which can be long after that
    // connection has closed; creatorAddress is kept for this.
    ++from.rooms;
    ++tally.roomsMade;
    if (anyone)
        anyoneRoom = key;
    connection.role = Role::player;
    connection.room = key;
    connection.player = 0;
    RoomMessage made;
    made.kind = RoomKind::roomMade;
    made.code = code;
    send(id, made);
}

// The caller must have checked that the room is waiting and that its first player is still there.
void RoomServer::joinRoom(ConnectionId id, Connection& connection, Room& room, const RoomMessage& asked)
{
    room.players[1] = id;
    room.seedGiven[1] = asked.seedGiven;
    room.seedAsked[1] = asked.seed;
    // The first player's seed, else the second's, else one nobody chose.
    room.seed = room.seedGiven[0]   ? room.seedAsked[0]
                : room.seedGiven[1] ? room.seedAsked[1]
                                    : static_cast<uint32_t>(random.next(random.context));
    room.state = RoomState::playing;
    if (anyoneRoom == keyOf(room.code))
        anyoneRoom = 0;
    connection.role = Role::player;
    connection.room = keyOf(room.code);
    connection.player = 1;
    ++tally.matchesStarted;
    for (int player = 0; player < playersPerRoom; ++player) {
        RoomMessage start;
        start.kind = RoomKind::matchStart;
        start.player = static_cast<uint8_t>(player);
        start.seed = room.seed;
        send(room.players[player], start);
    }
    RoomMessage watchStart;
    watchStart.kind = RoomKind::watchStart;
    watchStart.seed = room.seed;
    // These spectators came before there was a seed to tell them; later ones get this message from
    // watchRoom.
    for (const Watcher& watcher : room.watchers)
        send(watcher.connection, watchStart);
    tellWatcherCount(room);
}

void RoomServer::watchRoom(ConnectionId id, Connection& connection, const RoomMessage& asked)
{
    Room* const room = findRoom(asked.code);
    if (room == nullptr) {
        refuse(id, connection, RefusalReason::noSuchRoom);
        return;
    }
    // A history at its limit grows no further, so a match that long takes no new spectators.
    if (static_cast<int>(room->watchers.size()) >= limits.watchersPerRoom ||
        static_cast<int32_t>(room->history.size()) >= limits.historyFrames) {
        refuse(id, connection, RefusalReason::serverBusy);
        return;
    }
    room->watchers.push_back(Watcher{id, 0, false});
    // A newcomer stops the countdown of an empty room. noteIfEmpty starts it afresh once they have
    // left.
    room->emptySince = 0;
    connection.role = Role::watcher;
    connection.room = keyOf(room->code);
    ++tally.watchersServed;
    // The seed has to go out before feedWatchers below sends any inputs. The new watcher has 0
    // frames sent, so even a latecomer gets the match from frame 1.
    if (room->state != RoomState::waiting) {
        RoomMessage start;
        start.kind = RoomKind::watchStart;
        start.seed = room->seed;
        send(id, start);
    }
    tellWatcherCount(*room);
    feedWatchers(*room);
}

void RoomServer::relay(ConnectionId id, Connection& connection, const uint8_t* data, size_t size)
{
    Packet packet;
    if (isRoomMessage(data, size)) {
        RoomMessage message;
        if (decodeRoomMessage(data, size, message))
            ++tally.wrongKind;
        else
            ++tally.malformed;
        return;
    }
    if (!decodePacket(data, size, packet)) {
        ++tally.malformed;
        return;
    }
    // Only these three kinds pass between players; any other packet is counted and dropped, even
    // if it decodes.
    const bool gameKind = packet.kind == PacketKind::inputs || packet.kind == PacketKind::stateHash ||
                          packet.kind == PacketKind::outOfStep;
    if (!gameKind) {
        ++tally.wrongKind;
        return;
    }
    const auto found = rooms.find(connection.room);
    if (found == rooms.end() || found->second.state != RoomState::playing) {
        ++tally.notAPlayer;
        return;
    }
    Room& room = found->second;
    const int player = connection.player;
    if (room.players[player] != id) {
        ++tally.notAPlayer;
        return;
    }
    // Inputs that were not accepted are not forwarded either, so the history and the other player
    // do not diverge.
    if (packet.kind == PacketKind::inputs && !keepInputs(room, player, packet))
        return;
    const ConnectionId other = room.players[1 - player];
    if (other == 0)
        return;
    // The received bytes are forwarded as they are. The last argument asks for reliable delivery,
    // which inputs do without: packets may overlap, so a later one can bring lost frames again.
    outbox.send(outbox.context, other, data, size, packet.kind != PacketKind::inputs);
    ++tally.relayed;
    feedWatchers(room);
}

// The sender's inputs into the room's history; false when they must not be relayed.
bool RoomServer::keepInputs(Room& room, int player, const Packet& packet)
{
    // The last frame up to which this player's inputs have arrived without a gap. Frames count
    // from 1, so frame n lies at history[n - 1] and 0 means none yet.
    int32_t& heard = room.heard[player];
    // Frames 10 to 13 when firstFrame is 10 and count is 4. With heard at 11, frames 10 and 11 are
    // compared with the history, and 12 and 13 are added.
    const int32_t last = packet.firstFrame + packet.count - 1;
    // After a gap (an earlier datagram lost on the way), the other player could not use them either.
    if (packet.firstFrame > heard + 1)
        return false;
    // Both players share one byte per frame, the first in the low three bits and the second in the
    // next three: inputs 5 and 2 are stored as 5 | 2 << 3 = 21.
    const int shift = player == 0 ? 0 : 3;
    const int32_t kept = static_cast<int32_t>(room.history.size());
    // Repeated frames must match what was stored. This loop finishes before the next one writes,
    // so a contradicting packet leaves the history untouched. Frames past the end of the history
    // cannot be compared.
    for (int32_t frame = packet.firstFrame; frame <= std::min(heard, last); ++frame) {
        if (frame > kept)
            break;
        const uint8_t before =
            static_cast<uint8_t>((room.history[static_cast<size_t>(frame - 1)] >> shift) & inputBits);
        if (before != packet.inputs[static_cast<size_t>(frame - packet.firstFrame)]) {
            ++tally.contradicting;
            return false;
        }
    }
    for (int32_t frame = heard + 1; frame <= last; ++frame) {
        // Past the limit nothing more is stored, but heard still advances and the packet is
        // relayed, so the match itself goes on.
        if (frame > limits.historyFrames)
            break;
        // New bytes start at zero, leaving the other player's bits empty until they arrive. The OR
        // below is enough because heard only moves forward, so a player's bits for a frame are
        // written once.
        if (frame > static_cast<int32_t>(room.history.size()))
            room.history.resize(static_cast<size_t>(frame), 0);
        uint8_t& both = room.history[static_cast<size_t>(frame - 1)];
        both = static_cast<uint8_t>(both | packet.inputs[static_cast<size_t>(frame - packet.firstFrame)] << shift);
    }
    // An old packet that ends before heard must not move it back.
    heard = std::max(heard, last);
    return true;
}

void RoomServer::feedWatchers(Room& room)
{
    if (room.state == RoomState::waiting || room.watchers.empty())
        return;
    // Beyond the frames kept, spectators see no more.
    const int32_t confirmed = std::min(confirmedOf(room), static_cast<int32_t>(room.history.size()));
    for (Watcher& watcher : room.watchers) {
        // The limit holds for each call, and relay calls this as well as tick. With 30 frames a
        // message and 2 messages a call, a watcher at 0 of 100 gets frames 1 to 60 now and the
        // rest on later calls.
        for (int sent = 0; sent < limits.watchMessagesPerTick && watcher.sent < confirmed; ++sent) {
            RoomMessage inputs;
            inputs.kind = RoomKind::watchInputs;
            inputs.firstFrame = watcher.sent + 1;
            inputs.count = std::min(confirmed - watcher.sent, framesPerWatchMessage);
            for (int i = 0; i < inputs.count; ++i)
                inputs.frames[static_cast<size_t>(i)] = room.history[static_cast<size_t>(watcher.sent + i)];
            send(watcher.connection, inputs);
            watcher.sent += inputs.count;
        }
        // The end is announced only after the last frame that can be shown. The minimum matters
        // when the history stopped early: a match that ended at 5000 with 3600 frames kept is
        // announced at 3600.
        if (room.state == RoomState::ended && !watcher.endSent && watcher.sent >= std::min(room.endedAt, confirmed)) {
            RoomMessage ended;
            ended.kind = RoomKind::matchEnded;
            ended.lastFrame = watcher.sent;
            send(watcher.connection, ended);
            watcher.endSent = true;
        }
    }
}

void RoomServer::tellWatcherCount(const Room& room)
{
    RoomMessage count;
    count.kind = RoomKind::watchers;
    count.watcherCount = static_cast<uint16_t>(room.watchers.size());
    for (const ConnectionId player : room.players)
        if (player != 0)
            send(player, count);
    for (const Watcher& watcher : room.watchers)
        send(watcher.connection, count);
}

void RoomServer::refuse(ConnectionId id, Connection& connection, RefusalReason reason)
{
    RoomMessage refusal;
    refusal.kind = RoomKind::refused;
    refusal.reason = reason;
    refusal.protocol = onlineProtocolVersion;
    refusal.version = version;
    // The reason has to be sent before the connection is closed. Callers return straight after
    // refuse, since the connection is then closing.
    send(id, refusal);
    if (reason != RefusalReason::versionsDiffer)
        ++tally.roomsRefused;
    closeConnection(id, connection);
}

void RoomServer::closeConnection(ConnectionId id, Connection& connection)
{
    if (connection.role == Role::closing)
        return;
    // leaveRoom reads the role to know which place to free, so the role changes only afterwards.
    // The map entry stays until closed is called, which lets tick close connections while it
    // iterates over them.
    leaveRoom(id, connection, true);
    connection.role = Role::closing;
    outbox.close(outbox.context, id);
}

void RoomServer::closed(ConnectionId id, bool saidGoodbye, uint64_t now)
{
    clock = now;
    const auto found = connections.find(id);
    if (found == connections.end())
        return;
    // After closeConnection the room is already 0, so this second call changes nothing.
    leaveRoom(id, found->second, saidGoodbye);
    const auto from = addresses.find(found->second.address);
    if (from != addresses.end())
        --from->second.connections;
    connections.erase(found);
}

void RoomServer::leaveRoom(ConnectionId id, Connection& connection, bool saidGoodbye)
{
    const auto found = rooms.find(connection.room);
    const Role role = connection.role;
    // Cleared first, so leaving twice is harmless: no room has key 0 and the next lookup misses.
    connection.room = 0;
    if (found == rooms.end() || (role != Role::player && role != Role::watcher))
        return;
    Room& room = found->second;
    if (role == Role::watcher) {
        std::erase_if(room.watchers, [id](const Watcher& watcher) { return watcher.connection == id; });
        tellWatcherCount(room);
        noteIfEmpty(room);
        return;
    }
    const int player = connection.player;
    if (room.players[player] != id)
        return;
    room.players[player] = 0;
    if (room.state == RoomState::waiting) {
        // Nobody can play in a room whose first player has gone: it goes at once.
        for (const Watcher& watcher : room.watchers) {
            // Marked as closing here rather than through closeConnection, which would call
            // leaveRoom again and erase from the list this loop is walking.
            const auto watching = connections.find(watcher.connection);
            if (watching != connections.end()) {
                RoomMessage ended;
                ended.kind = RoomKind::matchEnded;
                ended.lastFrame = 0;
                send(watcher.connection, ended);
                watching->second.room = 0;
                watching->second.role = Role::closing;
                outbox.close(outbox.context, watcher.connection);
            }
        }
        // This destroys the room, so the reference to it must not be used afterwards.
        eraseRoom(found->first);
        return;
    }
    if (room.state == RoomState::playing) {
        // From here relay accepts nothing more for this room, so endedAt is final. The remaining
        // player keeps their place until they leave too, and the room cannot expire before that.
        // With the state set first, feedWatchers below can already announce the end.
        room.state = RoomState::ended;
        room.endedAt = confirmedOf(room);
        const ConnectionId other = room.players[1 - player];
        if (other != 0) {
            RoomMessage gone;
            gone.kind = RoomKind::playerGone;
            gone.saidGoodbye = saidGoodbye;
            send(other, gone);
        }
    }
    feedWatchers(room);
    noteIfEmpty(room);
}

void RoomServer::noteIfEmpty(Room& room)
{
    // The first empty moment is kept, so repeated calls do not put off expiry. Zero means not
    // empty, hence at least 1 even when the clock reads 0.
    if (room.players[0] == 0 && room.players[1] == 0 && room.watchers.empty() && room.emptySince == 0)
        room.emptySince = std::max<uint64_t>(clock, 1);
}

void RoomServer::eraseRoom(uint64_t key)
{
    const auto found = rooms.find(key);
    if (found == rooms.end())
        return;
    const auto from = addresses.find(found->second.creatorAddress);
    if (from != addresses.end())
        --from->second.rooms;
    if (anyoneRoom == key)
        anyoneRoom = 0;
    rooms.erase(found);
}

void RoomServer::send(ConnectionId to, const RoomMessage& message)
{
    const RoomDatagram datagram = encodeRoomMessage(message);
    // Room messages all go reliably, unlike relayed inputs.
    outbox.send(outbox.context, to, datagram.bytes.data(), datagram.size, true);
}

void RoomServer::tick(uint64_t now)
{
    clock = now;
    for (auto& [id, connection] : connections) {
        // Messages that do not lead to a room do not extend this time; it runs from the opening of
        // the connection.
        if (connection.role == Role::greeting && now - connection.openedAt >= limits.handshakeMs) {
            ++tally.handshakesTimedOut;
            closeConnection(id, connection);
        }
    }
    // Keys are collected first because erasing a room inside the loop would invalidate its
    // iterator.
    std::vector<uint64_t> expired;
    for (auto& [key, room] : rooms) {
        if (room.emptySince != 0 && now - room.emptySince >= limits.roomExpiryMs)
            expired.push_back(key);
        else
            feedWatchers(room);
    }
    for (const uint64_t key : expired) {
        eraseRoom(key);
        ++tally.roomsExpired;
    }
    // An address is forgotten only once its bucket is full again; dropped sooner, it would come
    // back with a fresh bucket and more connects than its rate allows.
    std::erase_if(addresses, [now](const auto& entry) {
        return entry.second.connections == 0 && entry.second.rooms == 0 && entry.second.connects.full(now);
    });
}
