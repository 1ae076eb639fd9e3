// The rooms without a socket: rooms made, joined, paired and watched; the game's
// datagrams relayed only from a room's own players and only when sound; every
// limit of the server met with a refusal or a closed connection.
#include "server/room_server.h"

#include "online/handshake.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The version the server is built with and the one its clients greet it with, unless a test wants
// them to differ.
const std::string ourVersion = "1.0.0";

// One datagram as the server handed it over: a copy of its bytes, and whether it asked for
// reliable delivery.
struct Sent {
    std::vector<uint8_t> bytes;
    bool reliable;
};

// The server's outbox, remembered per connection; random bits from a counter.
class ServerFixture : public ::testing::Test {
protected:
    ServerFixture() { remake(ServerLimits{}); }

    // Replaces the server with one that knows no connections or rooms. The clock, the random
    // counter and the notes of what was sent stay as they are, so a test that has already had
    // traffic must clear sent itself.
    void remake(const ServerLimits& limits)
    {
        // The callbacks capture nothing and get the fixture back through the pointer handed in
        // beside them.
        server = std::make_unique<RoomServer>(
            limits,
            ServerOutbox{this,
                         [](void* self, ConnectionId to, const uint8_t* data, size_t size, bool reliable) {
                             static_cast<ServerFixture*>(self)->sent[to].push_back(
                                 Sent{std::vector<uint8_t>(data, data + size), reliable});
                         },
                         [](void* self, ConnectionId connection) {
                             static_cast<ServerFixture*>(self)->closedByServer.push_back(connection);
                         }},
            ourVersion, RandomBits{this, [](void* self) { return static_cast<ServerFixture*>(self)->nextBits++; }});
    }

    // An ASSERT inside a helper leaves only the helper, so a refused connection is reported but
    // the test itself goes on.
    void open(ConnectionId id, const std::string& address = "192.0.2.1")
    {
        ASSERT_TRUE(server->opened(id, address, now));
    }

    // Encodes the message and hands the bytes straight to the server at the test's own time, as if
    // they had just arrived from that connection.
    void say(ConnectionId id, const RoomMessage& message)
    {
        const RoomDatagram datagram = encodeRoomMessage(message);
        server->received(id, datagram.bytes.data(), datagram.size, now);
    }
    // The same path for the game's own packets, which have a different encoding.
    void say(ConnectionId id, const Packet& packet)
    {
        const Datagram datagram = encodePacket(packet);
        server->received(id, datagram.bytes.data(), datagram.size, now);
    }

    // The room messages a connection has been sent, decoded; game datagrams are left out.
    std::vector<RoomMessage> roomMessages(ConnectionId id)
    {
        std::vector<RoomMessage> messages;
        for (const Sent& s : sent[id]) {
            RoomMessage message;
            if (isRoomMessage(s.bytes.data(), s.bytes.size())) {
                EXPECT_TRUE(decodeRoomMessage(s.bytes.data(), s.bytes.size(), message));
                messages.push_back(message);
            }
        }
        return messages;
    }
    // A connection that was sent no room message gives a default one, so a check on it fails
    // instead of reading past the end.
    RoomMessage last(ConnectionId id)
    {
        const std::vector<RoomMessage> messages = roomMessages(id);
        return messages.empty() ? RoomMessage{} : messages.back();
    }
    // Knows only the closings the server asked for. A connection that a test reports as gone
    // through server->closed is not noted here by that call.
    bool closed(ConnectionId id) const
    {
        return std::find(closedByServer.begin(), closedByServer.end(), id) != closedByServer.end();
    }

    // A room made by connection 1, joined by connection 2: its code.
    RoomCode pair(std::optional<uint32_t> seed = std::nullopt)
    {
        // The two players come from different addresses, so that they do not share the limits kept
        // for one address.
        open(1);
        open(2, "198.51.100.2");
        RoomMessage create = greeting(RoomKind::create, ourVersion);
        // The flag says whether the seed counts; with none given, the 0 in the field is only a
        // filler.
        create.seedGiven = seed.has_value();
        create.seed = seed.value_or(0);
        say(1, create);
        // The code must be read before the join, because joining sends the creator further
        // messages and the last one is then no longer roomMade.
        const RoomCode code = last(1).code;
        RoomMessage join = greeting(RoomKind::join, ourVersion);
        join.code = code;
        say(2, join);
        return code;
    }

    // Inputs for consecutive frames, one byte for each: a first of 2 with three values covers
    // frames 2, 3 and 4. The list must fit the packet's fixed array.
    static Packet inputs(int32_t first, std::vector<uint8_t> bits)
    {
        Packet packet;
        packet.kind = PacketKind::inputs;
        packet.firstFrame = first;
        packet.count = static_cast<int>(bits.size());
        std::copy(bits.begin(), bits.end(), packet.inputs.begin());
        return packet;
    }

    std::unique_ptr<RoomServer> server;
    std::map<ConnectionId, std::vector<Sent>> sent;
    std::vector<ConnectionId> closedByServer;
    // Counts up by one for each draw, so codes and seeds can be foretold: the first draw gives
    // 0x123456789a and the second 0x123456789b.
    uint64_t nextBits = 0x123456789aull;
    // The only clock the server sees, in milliseconds. It stands still unless a test moves it.
    uint64_t now = 1000;
};

using Rooms = ServerFixture;
using Relay = ServerFixture;
using Spectators = ServerFixture;
using Limits = ServerFixture;

TEST_F(Rooms, TheCreatorPlaysFirstAndTheJoinerSecondWithTheCreatorsSeed)
{
    open(1);
    RoomMessage create = greeting(RoomKind::create, ourVersion);
    create.seedGiven = true;
    create.seed = 99;
    say(1, create);
    const RoomMessage made = last(1);
    ASSERT_EQ(made.kind, RoomKind::roomMade);
    // The code comes from the server's first random draw, which the fixture makes known.
    EXPECT_EQ(roomCodeText(made.code), roomCodeText(roomCodeFromBits(0x123456789aull)));
    open(2, "198.51.100.2");
    RoomMessage join = greeting(RoomKind::join, ourVersion);
    // Typed in small letters and read back: the same room.
    parseRoomCode(roomCodeText(made.code), join.code);
    // The joiner asks for a seed of its own, which must lose to the creator's: both sides are told
    // 99.
    join.seedGiven = true;
    join.seed = 5;
    say(2, join);
    // The watcher count is the last thing the creator hears when a match starts, so matchStart has
    // to be looked for by its place, after roomMade.
    ASSERT_EQ(last(1).kind, RoomKind::watchers);
    const std::vector<RoomMessage> first = roomMessages(1), second = roomMessages(2);
    // Makes sure that the indexes used below exist.
    ASSERT_GE(first.size(), 2u);
    ASSERT_GE(second.size(), 1u);
    EXPECT_EQ(first[1].kind, RoomKind::matchStart);
    EXPECT_EQ(first[1].player, 0);
    EXPECT_EQ(first[1].seed, 99u);
    EXPECT_EQ(second[0].kind, RoomKind::matchStart);
    EXPECT_EQ(second[0].player, 1);
    EXPECT_EQ(second[0].seed, 99u);
}

TEST_F(Rooms, TheSeedIsTheCreatorsElseTheJoinersElseNobodys)
{
    // Neither player gives a seed. The first draw went into the room code, so the seed is the
    // second one cut to its low 32 bits, 0x3456789b.
    pair();
    EXPECT_EQ(roomMessages(2)[0].seed, static_cast<uint32_t>(0x123456789bull));  // the next random bits
    remake(ServerLimits{});
    // The messages of the first match would otherwise come first in the lists and shift the index
    // read below.
    sent.clear();
    open(1);
    open(2, "198.51.100.2");
    say(1, greeting(RoomKind::create, ourVersion));
    RoomMessage join = greeting(RoomKind::join, ourVersion);
    join.code = last(1).code;
    join.seedGiven = true;
    join.seed = 1234;
    say(2, join);
    EXPECT_EQ(roomMessages(1)[1].seed, 1234u);
}

TEST_F(Rooms, JoinersThatCannotPlayAreRefusedWithTheReasonAndClosed)
{
    const RoomCode code = pair();
    RoomCode wrong = code;
    // Swaps the first character for one that is sure to be different, so that the code names no
    // room in this test.
    wrong[0] = wrong[0] == 'Z' ? 'Y' : 'Z';
    const struct {
        RoomMessage asked;
        // Both seats of the room are taken, so a join with the right code finds it full. A wrong
        // code is refused alike for playing and for watching, and a differing version is refused
        // even with the right code.
        RefusalReason reason;
    } cases[] = {
        {[&] {
             RoomMessage m = greeting(RoomKind::join, ourVersion);
             m.code = code;
             return m;
         }(),
         RefusalReason::roomFull},
        {[&] {
             RoomMessage m = greeting(RoomKind::join, ourVersion);
             m.code = wrong;
             return m;
         }(),
         RefusalReason::noSuchRoom},
        {[&] {
             RoomMessage m = greeting(RoomKind::watch, ourVersion);
             m.code = wrong;
             return m;
         }(),
         RefusalReason::noSuchRoom},
        {[&] {
             RoomMessage m = greeting(RoomKind::join, "0.9.0");
             m.code = code;
             return m;
         }(),
         RefusalReason::versionsDiffer},
        {[&] {
             RoomMessage m = greeting(RoomKind::create, ourVersion);
             // The program version agrees here; the protocol number alone is enough for a refusal.
             m.protocol = 2;
             return m;
         }(),
         RefusalReason::versionsDiffer},
    };
    // Numbers and addresses of their own, so that no case meets a limit or a connection left by
    // another.
    ConnectionId id = 10;
    for (const auto& c : cases) {
        open(id, "203.0.113." + std::to_string(id));
        say(id, c.asked);
        const RoomMessage answer = last(id);
        EXPECT_EQ(answer.kind, RoomKind::refused) << id;
        EXPECT_EQ(answer.reason, c.reason) << id;
        // A refusal carries the server's own version, so the other side can say which one it
        // needs.
        EXPECT_EQ(versionsOfMessage(answer), "ringmote 1.0.0 (protocol 1)");
        EXPECT_TRUE(closed(id)) << id;
        ++id;
    }
}

TEST_F(Rooms, PlayAnyonePairsTheNextTwoAndTheThirdWaits)
{
    // The first finds nobody and gets a room, the second is put straight into it, and the third
    // finds no one waiting and gets a room of its own. The second is therefore never sent a
    // roomMade.
    for (ConnectionId id = 1; id <= 3; ++id) {
        open(id, "192.0.2." + std::to_string(id));
        say(id, greeting(RoomKind::playAnyone, ourVersion));
    }
    EXPECT_EQ(roomMessages(1)[0].kind, RoomKind::roomMade);
    EXPECT_EQ(roomMessages(1)[1].kind, RoomKind::matchStart);
    EXPECT_EQ(roomMessages(2)[0].kind, RoomKind::matchStart);
    EXPECT_EQ(roomMessages(2)[0].player, 1);
    EXPECT_EQ(last(3).kind, RoomKind::roomMade);
    EXPECT_NE(roomCodeText(last(3).code), roomCodeText(roomMessages(1)[0].code));
}

TEST_F(Rooms, AWaitingRoomGoesWithItsCreatorAndAPlayedOneLingers)
{
    open(1);
    say(1, greeting(RoomKind::create, ourVersion));
    const RoomCode waiting = last(1).code;
    // The flag says that the connection took its leave properly, which the other player is told as
    // saidGoodbye further down. Nobody had joined yet, so the room goes at once, without waiting
    // for the expiry time.
    server->closed(1, true, now);
    EXPECT_EQ(server->roomCount(), 0u);

    // Opens connections 1 and 2 again. That works because 1 was closed, and the room gets a new
    // code.
    const RoomCode played = pair();
    server->closed(1, true, now);
    EXPECT_EQ(last(2).kind, RoomKind::playerGone);
    EXPECT_TRUE(last(2).saidGoodbye);
    server->closed(2, false, now);
    // Both players have left, yet the room stays until it expires.
    EXPECT_EQ(server->roomCount(), 1u);
    // Its match can still be watched, not played.
    open(3, "203.0.113.3");
    RoomMessage join = greeting(RoomKind::join, ourVersion);
    join.code = played;
    say(3, join);
    EXPECT_EQ(last(3).reason, RefusalReason::matchOver);
    // Moves the clock by exactly the expiry time since the last player left, which is already
    // enough for the next tick to remove the room.
    now += ServerLimits{}.roomExpiryMs;
    server->tick(now);
    EXPECT_EQ(server->roomCount(), 0u);
    // Only the played room is counted; the waiting one went with its creator and did not expire.
    EXPECT_EQ(server->counts().roomsExpired, 1);
    open(4, "203.0.113.4");
    RoomMessage watch = greeting(RoomKind::watch, ourVersion);
    watch.code = played;
    say(4, watch);
    // Once the room is gone its code means nothing, so the answer is no longer matchOver.
    EXPECT_EQ(last(4).reason, RefusalReason::noSuchRoom);
    (void)waiting;
}

TEST_F(Relay, OnlyARoomsPlayersSoundDatagramsReachTheOtherPlayer)
{
    pair();
    open(3, "203.0.113.3");
    RoomMessage watch = greeting(RoomKind::watch, ourVersion);
    watch.code = roomMessages(1)[0].code;
    say(3, watch);
    open(4, "203.0.113.4");  // in no room
    // Forgets the traffic of making and watching the room, so that the counts below start from
    // zero.
    sent.clear();
    // Counts only game datagrams. The server's own room messages go to the same connections and
    // would blur the result.
    const auto relayedTo = [&](ConnectionId id) {
        size_t count = 0;
        for (const Sent& s : sent[id])
            count += isRoomMessage(s.bytes.data(), s.bytes.size()) ? 0 : 1;
        return count;
    };
    say(1, inputs(1, {0, 1, 1}));
    ASSERT_EQ(relayedTo(2), 1u);
    // Inputs are passed on unreliably, while the state hash below has to arrive and goes out as
    // reliable.
    EXPECT_FALSE(sent[2].back().reliable);
    EXPECT_EQ(sent[2].back().bytes.size(), encodePacket(inputs(1, {0, 1, 1})).size);
    Packet hash;
    hash.kind = PacketKind::stateHash;
    hash.frame = 30;
    say(2, hash);
    ASSERT_EQ(relayedTo(1), 1u);
    EXPECT_TRUE(sent[1].back().reliable);

    const uint8_t garbage[] = {0xde, 0xad, 0xbe, 0xef};
    const std::vector<uint8_t> tooLarge(2000, 4);
    const struct {
        ConnectionId from;
        std::vector<uint8_t> bytes;
        // Names the counter that must rise for this row, so that each datagram is shown to be
        // dropped for its own reason and not for some other.
        int64_t ServerCounts::*counted;
    } dropped[] = {
        {1, {garbage, garbage + 4}, &ServerCounts::malformed},
        {1, tooLarge, &ServerCounts::malformed},
        {1,
         [] {
             const Datagram d = encodePacket(helloPacket(ourVersion, std::nullopt));
             return std::vector<uint8_t>(d.bytes.begin(), d.bytes.begin() + d.size);
         }(),
         &ServerCounts::wrongKind},
        {1,
         [] {
             const RoomDatagram d = encodeRoomMessage(greeting(RoomKind::create, ourVersion));
             return std::vector<uint8_t>(d.bytes.begin(), d.bytes.begin() + d.size);
         }(),
         &ServerCounts::wrongKind},
        // Frames 2 and 3 were sent as held: saying otherwise now is not honest.
        {1,
         [] {
             const Datagram d = encodePacket(inputs(2, {0, 0, 1}));
             return std::vector<uint8_t>(d.bytes.begin(), d.bytes.begin() + d.size);
         }(),
         &ServerCounts::contradicting},
        {3,
         [] {
             const Datagram d = encodePacket(inputs(1, {1}));
             return std::vector<uint8_t>(d.bytes.begin(), d.bytes.begin() + d.size);
         }(),
         &ServerCounts::notAPlayer},
        {4,
         [] {
             const Datagram d = encodePacket(inputs(1, {1}));
             return std::vector<uint8_t>(d.bytes.begin(), d.bytes.begin() + d.size);
         }(),
         &ServerCounts::notAPlayer},
    };
    // None of these drops ends the sender's connection or its match. The rows for connections 3
    // and 4 carry inputs that would be sound from a player; they fail because one only watches and
    // the other is in no room.
    for (const auto& d : dropped) {
        const int64_t before = server->counts().*d.counted;
        server->received(d.from, d.bytes.data(), d.bytes.size(), now);
        EXPECT_EQ(server->counts().*d.counted, before + 1) << d.from << " " << d.bytes.size();
    }
    // Still the single datagram each from before the loop, so nothing dropped has slipped through.
    EXPECT_EQ(relayedTo(1), 1u);
    EXPECT_EQ(relayedTo(2), 1u);
    EXPECT_TRUE(sent[3].empty() || relayedTo(3) == 0);
    // The next sound datagram, repeating what was heard, still goes through.
    say(1, inputs(2, {1, 1, 0}));
    // Frames 2 and 3 are repeated with the values first sent and frame 4 is new. Repeating is
    // allowed as long as it does not contradict.
    EXPECT_EQ(relayedTo(2), 2u);
}

TEST_F(Spectators, ALateSpectatorGetsEveryConfirmedFrameFromTheFirstAndTheEnd)
{
    const RoomCode code = pair(4242);
    // 600 frames: the first player holds its key on odd frames, the second from frame 300 on.
    for (int32_t first = 1; first <= 600; first += 60) {
        // The second list belongs to the packet 60 frames earlier, hence frame - 60. With first at
        // 361 it covers frames 301 to 360, all held.
        std::vector<uint8_t> one, two;
        for (int32_t frame = first; frame < first + 60; ++frame) {
            one.push_back(frame % 2 == 1 ? inputKey : 0);
            two.push_back(frame - 60 >= 300 ? inputKey : 0);
        }
        say(1, inputs(first, one));
        // The second player is a frame behind: only frames both sent are confirmed.
        if (first > 1)
            say(2, inputs(first - 60, two));
    }
    open(5, "203.0.113.5");
    RoomMessage watch = greeting(RoomKind::watch, ourVersion);
    watch.code = code;
    say(5, watch);
    // Ten ticks, 10 ms apart, give the server time to send the newcomer everything that has
    // happened so far.
    for (int i = 0; i < 10; ++i)
        server->tick(now += 10);
    std::vector<uint8_t> frames;
    std::vector<RoomMessage> got = roomMessages(5);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].kind, RoomKind::watchStart);
    EXPECT_EQ(got[0].seed, 4242u);
    for (const RoomMessage& m : got) {
        if (m.kind != RoomKind::watchInputs)
            continue;
        // Each piece must start right after the one before it, with no gap and no frame sent
        // twice.
        EXPECT_EQ(m.firstFrame, static_cast<int32_t>(frames.size()) + 1);
        frames.insert(frames.end(), m.frames.begin(), m.frames.begin() + m.count);
    }
    // The first player has sent 600 frames but the second only 540, and a frame is confirmed once
    // both are in.
    ASSERT_EQ(frames.size(), 540u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int32_t frame = static_cast<int32_t>(i) + 1;
        // One byte holds the inputs of both players for a frame.
        ASSERT_EQ(firstInputOf(frames[i]), frame % 2 == 1 ? inputKey : 0) << frame;
        ASSERT_EQ(secondInputOf(frames[i]), frame >= 300 ? inputKey : 0) << frame;
    }
    // The players are told how many watch.
    EXPECT_EQ(last(1).kind, RoomKind::watchers);
    EXPECT_EQ(last(1).watcherCount, 1);
    // The match ends: the spectator gets the last frames and then the end.
    std::vector<uint8_t> rest(60, inputEscape);
    // Fills in the second player's frames 541 to 600, which confirms the rest of the match before
    // it ends.
    say(2, inputs(541, rest));
    server->closed(1, true, now);
    server->tick(now += 10);
    got = roomMessages(5);
    ASSERT_EQ(got.back().kind, RoomKind::matchEnded);
    // The end names the last confirmed frame, so a spectator can tell that nothing is still to
    // come.
    EXPECT_EQ(got.back().lastFrame, 600);
}

TEST_F(Limits, SilentConnectionsAreClosedAfterTheHandshakeTime)
{
    open(1);
    open(2, "192.0.2.2");
    // Connection 2 speaks up at once, so the handshake time no longer applies to it, though it
    // sends nothing more.
    say(2, greeting(RoomKind::create, ourVersion));
    // One millisecond short of the limit nothing may happen; the tick after it lands exactly on
    // the limit and closes.
    now += ServerLimits{}.handshakeMs - 1;
    server->tick(now);
    EXPECT_FALSE(closed(1));
    server->tick(++now);
    EXPECT_TRUE(closed(1));
    EXPECT_FALSE(closed(2));
    EXPECT_EQ(server->counts().handshakesTimedOut, 1);
}

TEST_F(Limits, OneAddressGetsSoManyConnectionsAndRoomsAndNoMore)
{
    const ServerLimits limits;
    ConnectionId id = 1;
    for (; static_cast<int>(id) <= limits.connectionsPerAddress; ++id) {
        ASSERT_TRUE(server->opened(id, "192.0.2.9", now)) << id;
        now += 1000;  // within the rate of new connections
    }
    EXPECT_FALSE(server->opened(id, "192.0.2.9", now));
    // The same number is accepted from another address, so it was the address that was full and
    // not the server.
    EXPECT_TRUE(server->opened(id, "192.0.2.10", now));
    // Everyone at the crowded address asks for a room, while the one from the other address,
    // numbered id, stays out. The rooms stop at the limit for an address, and the last to ask is
    // told why.
    for (ConnectionId made = 1; made < id; ++made)
        say(made, greeting(RoomKind::create, ourVersion));
    EXPECT_EQ(server->roomCount(), static_cast<size_t>(limits.roomsPerAddress));
    EXPECT_EQ(last(id - 1).reason, RefusalReason::tooManyRooms);
    EXPECT_EQ(server->counts().connectionsRefused, 1);
}

TEST_F(Limits, NewConnectionsFromOneAddressAreRateLimited)
{
    ServerLimits limits;
    // Raised out of the way, so that only the rate can refuse a connection here.
    limits.connectionsPerAddress = 1000;
    remake(limits);
    int accepted = 0;
    for (ConnectionId id = 1; id <= 100; ++id)
        accepted += server->opened(id, "192.0.2.9", now) ? 1 : 0;
    // All hundred arrive in the same instant, and twice the rate for a second is let through as a
    // burst. A second later there is room again.
    EXPECT_EQ(accepted, 2 * limits.connectsPerAddressPerSecond);
    now += 1000;
    EXPECT_TRUE(server->opened(200, "192.0.2.9", now));
}

TEST_F(Limits, AFloodIsDroppedAndThenClosed)
{
    pair();
    const ServerLimits limits;
    const Datagram datagram = encodePacket(inputs(1, {1}));
    // The clock stands still, so the allowance never refills. With 10 messages a second and 5
    // drops, for example, 19 datagrams would pass after the one for the room, 5 would be dropped
    // and the next would close: 25 in all. The bound of 5000 ends the loop if the server never
    // closes.
    int flooded = 0;
    for (; flooded < 5000 && !closed(1); ++flooded)
        server->received(1, datagram.bytes.data(), datagram.size, now);
    EXPECT_TRUE(closed(1));
    // The room was asked for with one message of the allowance.
    EXPECT_EQ(flooded, 2 * limits.messagesPerSecond - 1 + limits.floodDropsBeforeClose + 1);
    EXPECT_EQ(server->counts().floodsClosed, 1);
    // A player closed for flooding is gone like any other, and the opponent is told.
    EXPECT_EQ(last(2).kind, RoomKind::playerGone);
}

TEST_F(Limits, RoomsAndWatchersHaveACeiling)
{
    ServerLimits limits;
    limits.maxRooms = 3;
    limits.watchersPerRoom = 2;
    remake(limits);
    // Each creator has an address of its own, so the fourth meets the ceiling of the whole server
    // and is told serverBusy, not tooManyRooms.
    for (ConnectionId id = 1; id <= 4; ++id) {
        open(id, "192.0.2." + std::to_string(id));
        say(id, greeting(RoomKind::create, ourVersion));
    }
    EXPECT_EQ(last(4).reason, RefusalReason::serverBusy);
    for (ConnectionId id = 5; id <= 7; ++id) {
        open(id, "198.51.100." + std::to_string(id));
        RoomMessage watch = greeting(RoomKind::watch, ourVersion);
        // The first message is the one that carries the code; later ones to the creator report
        // watchers. The room has no second player yet and can be watched all the same.
        watch.code = roomMessages(1)[0].code;
        say(id, watch);
    }
    EXPECT_EQ(last(6).kind, RoomKind::watchers);
    // Spectators are told the count as well, and the second of them brings it to 2. The third
    // finds the room's two places taken.
    EXPECT_EQ(last(6).watcherCount, 2);
    EXPECT_EQ(last(7).reason, RefusalReason::serverBusy);
}

TEST_F(Limits, TheHistoryKeptForSpectatorsIsBounded)
{
    ServerLimits limits;
    // Half of the 200 frames played below, so the history has to stop growing in the middle of the
    // match.
    limits.historyFrames = 100;
    remake(limits);
    pair();
    // Four rounds of 50 frames from both players, eight datagrams in all, each frame confirmed as
    // soon as the second player's half is in.
    for (int32_t first = 1; first <= 200; first += 50) {
        say(1, inputs(first, std::vector<uint8_t>(50, 1)));
        say(2, inputs(first, std::vector<uint8_t>(50, 0)));
    }
    EXPECT_LE(server->historyBytes(), 128u);
    // The match itself goes on: the last datagram still reached the other player.
    EXPECT_EQ(server->counts().relayed, 8);
}

}  // namespace
