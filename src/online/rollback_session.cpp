#include "online/rollback_session.h"

#include "core/frame_counter.h"
#include "core/frame_period.h"
#include "loop/game_loop.h"
#include "online/state_hash.h"

#include <algorithm>

namespace {

// How far either side's frame count may drift before the one ahead slows down, in half frames.
constexpr int32_t toleratedLeadGap = 2;
constexpr uint32_t slowdownStepMs = 4;

}  // namespace

uint8_t packLocalInput(const FrameInput& keys, int player)
{
    return static_cast<uint8_t>((keys.held(player) ? inputKey : 0) | (keys.escape ? inputEscape : 0) |
                                (keys.closeRequested ? inputClose : 0));
}

FrameInput combineInputs(const std::array<uint8_t, playerCount>& bits)
{
    FrameInput input;
    for (int player = 0; player < playerCount; ++player) {
        input.setHeld(player, (bits[player] & inputKey) != 0);
        input.escape = input.escape || (bits[player] & inputEscape) != 0;
        input.closeRequested = input.closeRequested || (bits[player] & inputClose) != 0;
    }
    return input;
}

RollbackSession::RollbackSession(int player, const SessionLink& sessionLink)
    : localPlayer(player), link(sessionLink), before(rollbackWindow + 1)
{
}

bool RollbackSession::canAdvance(const GameState& game) const
{
    return game.state != MatchState::Exit && current + 1 - confirmed <= rollbackWindow &&
           current + 1 - peerAck <= inputsPerPacket && current < lastOnlineFrame;
}

void RollbackSession::advance(GameState& game, const FrameInput& keys)
{
    ++current;
    furthest = std::max(furthest, current);
    local[slot(current)] = packLocalInput(keys, localPlayer);
    play(game, current);
    confirm();
}

void RollbackSession::play(GameState& game, int32_t frame)
{
    saveSnapshot(game, before[static_cast<size_t>(frame) % before.size()]);
    // Unheard: the other player's key as it last was; Escape and a close request are never guessed.
    const uint8_t other = frame <= heard ? remote[slot(frame)] : static_cast<uint8_t>(remote[slot(heard)] & inputKey);
    predicted[slot(frame)] = other;
    std::array<uint8_t, playerCount> bits{};
    bits[localPlayer] = local[slot(frame)];
    bits[1 - localPlayer] = other;
    stepFrame(game, combineInputs(bits));
    hashAfter[slot(frame)] = stateHash(game);
    if (link.played != nullptr)
        link.played(link.context, frame, game);
}

void RollbackSession::catchUp(GameState& game)
{
    if (replayFrom != 0 && replayFrom <= current) {
        const int32_t last = current;
        restoreSnapshot(before[static_cast<size_t>(replayFrom) % before.size()], game);
        for (int32_t frame = replayFrom; frame <= last; ++frame) {
            play(game, frame);
            current = frame;
            // The game ended earlier than predicted: the frames after it are never played.
            if (game.state == MatchState::Exit)
                break;
        }
        const int32_t replayed = last - replayFrom + 1;
        ++tally.rollbacks;
        tally.framesReplayed += replayed;
        tally.longestRollback = std::max(tally.longestRollback, replayed);
    }
    replayFrom = 0;
    confirm();
}

void RollbackSession::confirm()
{
    while (confirmed < current && confirmed < heard && (replayFrom == 0 || replayFrom > confirmed + 1)) {
        const int32_t frame = ++confirmed;
        std::array<uint8_t, playerCount> bits{};
        bits[localPlayer] = local[slot(frame)];
        bits[1 - localPlayer] = remote[slot(frame)];
        link.confirmed(link.context, frame, combineInputs(bits));
        if (frame % hashEvery != 0)
            continue;
        const Checkpoint ours{frame, hashAfter[slot(frame)]};
        ourHashes[static_cast<size_t>(frame / hashEvery) % hashRing] = ours;
        Packet packet;
        packet.kind = PacketKind::stateHash;
        packet.frame = frame;
        packet.hash = ours.hash;
        sendReliable(packet);
        compare(ours, theirHashes[static_cast<size_t>(frame / hashEvery) % hashRing]);
    }
}

void RollbackSession::compare(const Checkpoint& ours, const Checkpoint& theirs)
{
    if (ours.frame == 0 || ours.frame != theirs.frame || ours.hash == theirs.hash || outOfStepAt != 0)
        return;
    outOfStepAt = ours.frame;
    Packet packet;
    packet.kind = PacketKind::outOfStep;
    packet.frame = ours.frame;
    sendReliable(packet);
}

void RollbackSession::sendReliable(const Packet& packet)
{
    link.send(link.context, encodePacket(packet), true);
}

void RollbackSession::sendInputs()
{
    Packet packet;
    packet.kind = PacketKind::inputs;
    packet.ack = heard;
    packet.lead = current - heard;
    // After a rollback that found the game ended earlier, the peer may hold frames beyond it.
    const int32_t held = std::min(peerAck, current);
    packet.firstFrame = held + 1;
    packet.count = std::min<int32_t>(current - held, inputsPerPacket);
    for (int i = 0; i < packet.count; ++i)
        packet.inputs[i] = local[slot(packet.firstFrame + i)];
    link.send(link.context, encodePacket(packet), false);
}

bool RollbackSession::receive(const uint8_t* data, size_t size)
{
    Packet packet;
    if (!decodePacket(data, size, packet)) {
        ++tally.droppedDatagrams;
        return false;
    }
    switch (packet.kind) {
        case PacketKind::inputs:
            return receiveInputs(packet);
        case PacketKind::stateHash:
            receiveHash(packet);
            break;
        case PacketKind::outOfStep:
            if (packet.frame > 0 && packet.frame % hashEvery == 0 && outOfStepAt == 0)
                outOfStepAt = packet.frame;
            else
                ++tally.droppedDatagrams;
            break;
        default:  // the handshake is over
            ++tally.droppedDatagrams;
            break;
    }
    return false;
}

bool RollbackSession::receiveInputs(const Packet& packet)
{
    const int32_t last = packet.firstFrame + packet.count - 1;
    // An acknowledgement of frames never sent, a gap after the inputs held, more than the rings
    // hold, or an input that contradicts one already heard: not from an honest peer.
    bool sound = packet.ack <= furthest && packet.firstFrame <= heard + 1 && last - confirmed < inputRing;
    const int32_t repeated = std::min(heard, last);
    for (int32_t frame = std::max(packet.firstFrame, heard - inputRing + 1); sound && frame <= repeated; ++frame)
        sound = remote[slot(frame)] == packet.inputs[frame - packet.firstFrame];
    if (!sound) {
        ++tally.droppedDatagrams;
        return false;
    }
    const bool movedOn = packet.ack > peerAck || last > heard;
    peerAck = std::max(peerAck, packet.ack);
    // The peer has played at least to its last input and heard ours to its acknowledgement, so its
    // lead is at least their difference: a claim of lagging further behind, which would slow this
    // side down, is not taken beyond what its own inputs show.
    peerLead = std::clamp(std::max(packet.lead, last - packet.ack), -inputRing, inputRing);
    for (int32_t frame = heard + 1; frame <= last; ++frame) {
        const uint8_t bits = packet.inputs[frame - packet.firstFrame];
        remote[slot(frame)] = bits;
        if (frame <= current && bits != predicted[slot(frame)] && (replayFrom == 0 || frame < replayFrom))
            replayFrom = frame;
    }
    heard = std::max(heard, last);
    return movedOn;
}

void RollbackSession::receiveHash(const Packet& packet)
{
    if (packet.frame == 0 || packet.frame % hashEvery != 0 || packet.frame > current + inputRing) {
        ++tally.droppedDatagrams;
        return;
    }
    const Checkpoint theirs{packet.frame, packet.hash};
    const size_t index = static_cast<size_t>(packet.frame / hashEvery) % hashRing;
    theirHashes[index] = theirs;
    if (packet.frame <= confirmed)
        compare(ourHashes[index], theirs);
}

bool RollbackSession::over(const GameState& game) const
{
    return game.state == MatchState::Exit && confirmed == current;
}

uint32_t RollbackSession::extraWaitMs() const
{
    // Each side's lead counts the delay on the way once, so their difference is twice the gap between the two.
    const int32_t gap = (current - heard) - peerLead;
    if (gap <= toleratedLeadGap)
        return 0;
    return std::min<uint32_t>(static_cast<uint32_t>(gap - toleratedLeadGap) * slowdownStepMs, framePeriodMs);
}
