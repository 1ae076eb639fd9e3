// The rollback session against a straight run of the same inputs: two sessions
// joined by a fake link that delays and drops datagrams must confirm the very
// inputs and states the straight run plays, whatever they predicted on the way.
#include "online/rollback_session.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "online/state_hash.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t seed = 11;

void freshProgram()
{
    startTestProgram(seed);
}

using KeyScript = bool (*)(int player, int32_t frame);

// Each player's key, changing now and then at different frames.
bool changingKeys(int player, int32_t frame)
{
    return (frame / (player == 0 ? 7 : 11)) % 3 == 1;
}

// The second player holds its key from frame 3 on; the first never.
bool secondHoldsFromFrame3(int player, int32_t frame)
{
    return player == 1 && frame >= 3;
}

// A player's keys in a frame: its key as scripted, and the second player's Escape from lastFrame on.
FrameInput scriptedKeys(KeyScript keys, int player, int32_t frame, int32_t lastFrame)
{
    FrameInput input;
    input.setHeld(player, keys(player, frame));
    input.escape = player == 1 && frame >= lastFrame;
    return input;
}

// The hash after every frame of the run both machines should agree on, played straight.
std::map<int32_t, uint64_t> straightRun(KeyScript keys, int32_t lastFrame)
{
    freshProgram();
    GameState game;
    std::map<int32_t, uint64_t> hashes;
    while (game.state != MatchState::Exit) {
        const int32_t frame = frameCounter + 1;
        FrameInput input;
        for (int player = 0; player < playerCount; ++player)
            input.setHeld(player, keys(player, frame));
        input.escape = frame >= lastFrame;
        stepFrame(game, input);
        hashes[frameCounter] = stateHash(game);
    }
    endMatch(game);
    return hashes;
}

struct InFlight {
    int arrives;  // the tick at which it is delivered
    Datagram datagram;
};

// One machine: its game (parked in a snapshot while the other plays), its session
// and what it confirmed. Datagrams it sends wait in `outbox` for the fake link.
class Side {
public:
    explicit Side(int player) : localPlayer(player), session(player, link()) {}

    SessionLink link()
    {
        return SessionLink{
            this,
            [](void* self, const Datagram& datagram, bool) { static_cast<Side*>(self)->outbox.push_back(datagram); },
            [](void* self, int32_t frame, const GameState& played) {
                static_cast<Side*>(self)->playedHashes[frame] = stateHash(played);
            },
            [](void* self, int32_t frame, const FrameInput&) {
                auto* side = static_cast<Side*>(self);
                side->confirmedHashes[frame] = side->playedHashes.at(frame);
            },
        };
    }

    void enter()
    {
        if (parked)
            restoreSnapshot(saved, game);
    }
    void leave()
    {
        saveSnapshot(game, saved);
        parked = true;
    }

    const int localPlayer;
    GameState game;
    RollbackSession session;
    std::vector<Datagram> outbox;
    std::map<int32_t, uint64_t> playedHashes;
    std::map<int32_t, uint64_t> confirmedHashes;

private:
    GameSnapshot saved;
    bool parked = false;
};

// Two sides and the link between them: each datagram is delayed by `delayTicks`
// ticks, plus one more for every third, and every `dropEvery`th is lost (0: none).
class Match : public ::testing::Test {
protected:
    void SetUp() override { restart(); }

    void restart()
    {
        freshProgram();
        for (int index = 0; index < 2; ++index) {
            sides[index] = std::make_unique<Side>(index);
            sides[index]->leave();
            wire[index].clear();
        }
        now = 0;
        sent = 0;
    }

    // One real frame of one side: what has arrived, the rollback, a frame if it may, its inputs out.
    void tick(int index, bool mayAdvance = true)
    {
        Side& side = *sides[index];
        side.enter();
        auto& queue = wire[index];
        while (!queue.empty() && queue.front().arrives <= now) {
            side.session.receive(queue.front().datagram.bytes.data(), queue.front().datagram.size);
            queue.pop_front();
        }
        side.session.catchUp(side.game);
        if (tamperAt != 0 && index == 1 && side.session.playedFrame() == tamperAt && side.game.players != nullptr)
            side.game.players[0].x += 8;
        if (mayAdvance && side.session.canAdvance(side.game))
            side.session.advance(side.game,
                                 scriptedKeys(keys, side.localPlayer, side.session.playedFrame() + 1, lastFrame));
        else
            side.session.noteStall();
        side.session.sendInputs();
        for (const Datagram& datagram : side.outbox) {
            ++sent;
            if (dropEvery != 0 && sent % dropEvery == 0)
                continue;
            const int late = delayTicks + (sent % 3 == 0 ? 1 : 0);
            wire[1 - index].push_back(InFlight{now + late, datagram});
            std::stable_sort(wire[1 - index].begin(), wire[1 - index].end(),
                             [](const InFlight& a, const InFlight& b) { return a.arrives < b.arrives; });
        }
        side.outbox.clear();
        side.leave();
    }

    // Both sides until both are over, out of step, or the tick limit.
    void playToEnd(int tickLimit = 4000)
    {
        for (; now < tickLimit; ++now) {
            tick(0);
            tick(1);
            if ((over(0) && over(1)) || sides[0]->session.outOfStepFrame() != 0 ||
                sides[1]->session.outOfStepFrame() != 0)
                return;
        }
    }

    bool over(int index)
    {
        Side& side = *sides[index];
        side.enter();
        const bool done = side.session.over(side.game);
        side.leave();
        return done;
    }

    KeyScript keys = changingKeys;
    int32_t lastFrame = 200;
    int32_t tamperAt = 0;  // side 1's game is changed behind the session's back after this frame
    int delayTicks = 3;
    int dropEvery = 0;
    int now = 0;
    int sent = 0;
    std::unique_ptr<Side> sides[2];
    std::deque<InFlight> wire[2];  // datagrams on their way to side 0 and to side 1
};

TEST_F(Match, LateAndLostInputsConfirmTheStraightRunOnBothSides)
{
    const std::map<int32_t, uint64_t> expected = straightRun(keys, lastFrame);
    for (const auto& [delay, drop] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{4, 20}, std::pair{2, 5}}) {
        SCOPED_TRACE(testing::Message() << "delay " << delay << " ticks, every " << drop << "th lost");
        restart();
        delayTicks = delay;
        dropEvery = drop;
        playToEnd();
        for (int index = 0; index < 2; ++index) {
            const Side& side = *sides[index];
            ASSERT_TRUE(over(index)) << "side " << index << " never ended";
            EXPECT_EQ(side.confirmedHashes, expected) << "side " << index;
            EXPECT_EQ(side.session.outOfStepFrame(), 0);
            EXPECT_EQ(side.session.counts().droppedDatagrams, 0);
            EXPECT_LE(side.session.counts().longestRollback, rollbackWindow);
            if (delay > 0) {
                EXPECT_GT(side.session.counts().rollbacks, 0) << "the keys change: some prediction must fail";
            }
        }
    }
}

TEST_F(Match, ASideThatHearsNothingStopsAtTheWindowsEdgeAndGoesOnOnceItHears)
{
    for (now = 0; now < 40; ++now)
        tick(0);  // side 1 plays no frame, so side 0 hears no input
    EXPECT_EQ(sides[0]->session.playedFrame(), rollbackWindow);
    EXPECT_EQ(sides[0]->session.confirmedFrame(), 0);
    EXPECT_EQ(sides[0]->session.counts().stalls, 40 - rollbackWindow);
    delayTicks = 2;
    playToEnd();
    const std::map<int32_t, uint64_t> expected = straightRun(keys, lastFrame);
    EXPECT_EQ(sides[0]->confirmedHashes, expected);
    EXPECT_EQ(sides[1]->confirmedHashes, expected);
}

TEST_F(Match, AWrongPredictionIsPlayedAgainFromItsFrame)
{
    keys = secondHoldsFromFrame3;
    lastFrame = 60;
    delayTicks = 0;
    for (now = 0; now < 8; ++now)
        tick(0);  // frames 1 to 8, the second player's key predicted up throughout
    for (int frame = 0; frame < 8; ++frame)
        tick(1);
    now += 2;  // everything side 1 sent has arrived
    tick(0, false);
    const SessionCounts& counts = sides[0]->session.counts();
    EXPECT_EQ(counts.rollbacks, 1);
    EXPECT_EQ(counts.longestRollback, 6) << "frames 3 to 8 again";
    EXPECT_EQ(sides[0]->session.confirmedFrame(), 8);
    const std::map<int32_t, uint64_t> expected = straightRun(keys, lastFrame);
    for (int32_t frame = 1; frame <= 8; ++frame)
        EXPECT_EQ(sides[0]->confirmedHashes.at(frame), expected.at(frame)) << "frame " << frame;
}

TEST_F(Match, DifferentStatesAreFoundAtTheNextCheckOnBothSides)
{
    tamperAt = 20;
    playToEnd();
    EXPECT_EQ(sides[0]->session.outOfStepFrame(), hashEvery);
    for (int extra = 0; extra < 20 && sides[1]->session.outOfStepFrame() == 0; ++extra, ++now) {
        tick(0);
        tick(1);
    }
    EXPECT_EQ(sides[1]->session.outOfStepFrame(), hashEvery);
}

// An inputs datagram as a peer would send it, its lead the honest one unless given.
Datagram inputs(int32_t ack, int32_t first, std::vector<uint8_t> bits, std::optional<int32_t> lead = std::nullopt)
{
    Packet packet;
    packet.ack = ack;
    packet.firstFrame = first;
    packet.count = static_cast<int>(bits.size());
    packet.lead = lead.value_or(first + packet.count - 1 - ack);
    std::copy(bits.begin(), bits.end(), packet.inputs.begin());
    return encodePacket(packet);
}

// Only a datagram that tells something new counts as hearing from the other player:
// junk, a packet repeated or one that carries nothing new must not keep a silent peer alive.
TEST_F(Match, OnlyNewInputsOrAcknowledgementsCountAsHearingFromThePeer)
{
    for (now = 0; now < 3; ++now)
        tick(0);  // side 0 plays frames 1 to 3 and hears nothing
    const uint8_t junk[] = {0x55};
    const struct {
        const char* what;
        Datagram datagram;
        bool news;
    } cases[] = {
        {"the first input", inputs(0, 1, {1}), true},
        {"the same again", inputs(0, 1, {1}), false},
        {"nothing, acknowledging nothing", inputs(0, 1, {}), false},
        {"an acknowledgement of two frames", inputs(2, 2, {}), true},
        {"the same acknowledgement", inputs(2, 2, {}), false},
        {"a new input after those held", inputs(2, 1, {1, 0}), true},
    };
    sides[0]->enter();
    for (const auto& [what, datagram, news] : cases)
        EXPECT_EQ(sides[0]->session.receive(datagram.bytes.data(), datagram.size), news) << what;
    EXPECT_FALSE(sides[0]->session.receive(junk, sizeof junk)) << "junk";
    sides[0]->leave();
}

// A peer's claim of lagging behind slows this side down only as far as the peer's own inputs show it.
TEST_F(Match, APeersClaimOfLeadCostsNoMoreThanItsInputsShow)
{
    const struct {
        const char* what;
        Datagram datagram;
        uint32_t extraWaitMs;
    } cases[] = {
        {"in step: every input to frame 6, ours to 6 heard", inputs(6, 1, {0, 0, 0, 0, 0, 0}), 0},
        {"the same with an extreme claim", inputs(6, 1, {0, 0, 0, 0, 0, 0}, -lastOnlineFrame), 0},
        // Our lead 4, theirs -4: 8 half frames apart, 2 tolerated, 4 ms for each of the rest.
        {"a peer truly four frames behind", inputs(6, 1, {0, 0}), (8 - 2) * 4},
    };
    for (const auto& [what, datagram, wait] : cases) {
        restart();
        for (now = 0; now < 6; ++now)
            tick(0);  // side 0 plays frames 1 to 6 and hears nothing
        sides[0]->enter();
        sides[0]->session.receive(datagram.bytes.data(), datagram.size);
        EXPECT_EQ(sides[0]->session.extraWaitMs(), wait) << what;
        sides[0]->leave();
    }
}

// Datagrams no honest peer sends, each given to side 0 in the middle of a match.
TEST_F(Match, HostileDatagramsAreDroppedAndCountedAndChangeNothing)
{
    Packet welcome;
    welcome.kind = PacketKind::welcome;
    Packet oddHash;
    oddHash.kind = PacketKind::stateHash;
    oddHash.frame = hashEvery + 1;
    const uint8_t garbage[] = {4, 1, 2, 3};
    Datagram truncated;
    std::copy(std::begin(garbage), std::end(garbage), truncated.bytes.begin());
    truncated.size = sizeof garbage;
    const std::vector<Datagram> hostile = {
        inputs(100000, 1, {}),             // acknowledges frames never played
        inputs(0, 500, {1}),               // leaves a gap after the inputs heard
        inputs(0, 1, {7, 7, 7, 7, 7, 7}),  // contradicts inputs already heard (all up so far)
        encodePacket(welcome),             // the handshake is over
        encodePacket(oddHash),             // no check falls on that frame
        truncated,
    };
    for (now = 0; now < 30; ++now) {
        tick(0);
        tick(1);
    }
    ASSERT_GE(sides[0]->session.confirmedFrame(), 10);
    sides[0]->enter();
    for (const Datagram& datagram : hostile)
        EXPECT_FALSE(sides[0]->session.receive(datagram.bytes.data(), datagram.size));
    sides[0]->leave();
    EXPECT_EQ(sides[0]->session.counts().droppedDatagrams, static_cast<int64_t>(hostile.size()));
    playToEnd();
    const std::map<int32_t, uint64_t> expected = straightRun(keys, lastFrame);
    EXPECT_EQ(sides[0]->confirmedHashes, expected);
    EXPECT_EQ(sides[1]->confirmedHashes, expected);
}

}  // namespace
