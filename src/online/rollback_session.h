#pragma once
// One match played on two machines by deterministic lockstep over the players'
// inputs, with rollback: the other player's input of a frame not yet heard is
// predicted (its key as it last was), the frame is played at once, and when the
// real input turns out different the game is put back to that frame and played
// again up to the present. A frame is confirmed once both inputs are known and
// final; only confirmed frames are recorded, traced and checked against the
// other machine's hash.
#include "core/frame_input.h"
#include "loop/snapshot.h"
#include "match/game_state.h"
#include "online/packet.h"

#include <array>
#include <cstdint>
#include <vector>

// Frames played ahead of the last confirmed one at most; beyond, the side waits.
constexpr int32_t rollbackWindow = 10;
// Confirmed frames between two checks of the state against the other machine's.
constexpr int32_t hashEvery = 30;

// What the session needs from outside: a way to the other machine, and two
// listeners for frames played and frames confirmed.
struct SessionLink {
    void* context;
    // Queues a datagram to the peer; reliable ones may not be lost, the others may.
    void (*send)(void* context, const Datagram& datagram, bool reliable);
    // After every frame played, or played again after a rollback: the game as the frame left it. May be null.
    void (*played)(void* context, int32_t frame, const GameState& game);
    // Once for every frame, in order, when both inputs are known and the frame was played with them.
    void (*confirmed)(void* context, int32_t frame, const FrameInput& input);
};

struct SessionCounts {
    int64_t rollbacks = 0;
    int64_t framesReplayed = 0;  // frames played again in rollbacks
    int32_t longestRollback = 0;
    int64_t stalls = 0;            // real frames in which the game could not move on
    int64_t droppedDatagrams = 0;  // malformed, out of range, contradicting or out of place
};

// This player's input as one byte: its key (whichever player it plays), Escape and the close request.
uint8_t packLocalInput(const FrameInput& keys, int player);
// The game's input of a frame from each player's byte.
FrameInput combineInputs(const std::array<uint8_t, playerCount>& bits);

class RollbackSession {
public:
    RollbackSession(int localPlayer, const SessionLink& link);

    // Whether the next frame may be played now: the game has not ended, and the
    // frame would not run more than rollbackWindow frames past the confirmed one.
    bool canAdvance(const GameState& game) const;
    // Plays the next frame with this machine's input (its player's key, Escape, the
    // close request) and the other player's input, heard or predicted.
    void advance(GameState& game, const FrameInput& local);
    // A real frame in which the game could not move on.
    void noteStall() { ++tally.stalls; }
    // Sends this player's inputs that the peer has not acknowledged, and the acknowledgement; once a real frame.
    void sendInputs();
    // One datagram from the peer, checked before any use; anything wrong is dropped and counted.
    // True when it moved the match on (inputs not held before, or an acknowledgement of more of
    // ours): only that counts as hearing from the other player, not junk nor a repeated packet.
    bool receive(const uint8_t* data, size_t size);
    // Plays again from the first frame that was predicted wrong, then confirms what can be.
    void catchUp(GameState& game);

    // The game has ended (state Exit) in a confirmed frame: the match is over on both machines.
    bool over(const GameState& game) const;
    // The peer holds every input of ours up to the last frame played.
    bool peerHasAll() const { return peerAck >= current; }
    // Milliseconds to add to this real frame while this side runs ahead of the other.
    uint32_t extraWaitMs() const;
    // The frame whose hashes differed (found here or told by the peer), or 0.
    int32_t outOfStepFrame() const { return outOfStepAt; }
    // The other player's input in a confirmed frame.
    uint8_t remoteInput(int32_t frame) const { return remote[slot(frame)]; }

    int32_t playedFrame() const { return current; }
    int32_t confirmedFrame() const { return confirmed; }
    const SessionCounts& counts() const { return tally; }

private:
    static constexpr int32_t inputRing = 128;
    static constexpr int hashRing = 8;
    struct Checkpoint {
        int32_t frame = 0;
        uint64_t hash = 0;
    };

    static size_t slot(int32_t frame) { return static_cast<size_t>(frame) % inputRing; }
    void play(GameState& game, int32_t frame);
    bool receiveInputs(const Packet& packet);
    void receiveHash(const Packet& packet);
    void confirm();
    void compare(const Checkpoint& ours, const Checkpoint& theirs);
    void sendReliable(const Packet& packet);

    const int localPlayer;
    const SessionLink link;

    int32_t current = 0;     // the last frame played
    int32_t furthest = 0;    // the last frame ever played (a rollback may end the game before it)
    int32_t confirmed = 0;   // the last frame confirmed
    int32_t heard = 0;       // the last frame of the other player's inputs held without a gap
    int32_t peerAck = 0;     // the last frame of ours the peer holds without a gap
    int32_t peerLead = 0;    // the peer's own lead over our inputs, as it last said
    int32_t replayFrom = 0;  // the first frame predicted wrong, or 0
    int32_t outOfStepAt = 0;

    std::array<uint8_t, inputRing> local{};
    std::array<uint8_t, inputRing> remote{};
    std::array<uint8_t, inputRing> predicted{};  // the other player's input each frame was played with
    std::array<uint64_t, inputRing> hashAfter{};
    std::vector<GameSnapshot> before;  // the game before each frame not yet confirmed
    std::array<Checkpoint, hashRing> ourHashes{};
    std::array<Checkpoint, hashRing> theirHashes{};
    SessionCounts tally;
};
