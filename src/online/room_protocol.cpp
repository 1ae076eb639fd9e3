/*
 * Turns a RoomMessage into the bytes of a datagram and back, with one case per kind in each
 * direction. The two switches describe the same layouts, so a field added, moved or removed in
 * encodeRoomMessage needs the same change in decodeRoomMessage. Encoding relies on fields already
 * in range, while decoding chains its reads with && so that the first bad field ends the attempt.
 */
#include "online/room_protocol.h"

#include "online/wire_fields.h"

namespace {

// Eight letters in their written form: the sender is a program, not a person.
bool readCode(WireReader& read, RoomCode& code)
{
    // parseRoomCode alone would also take lower case and look-alikes. Writing the code out again
    // and comparing refuses those: an O is read as 0, and the text then differs from what came.
    std::string typed;
    return read.characters(roomCodeLength, typed) && parseRoomCode(typed, code) && roomCodeText(code) == typed;
}

bool readVersions(WireReader& read, RoomMessage& message)
{
    return read.u16(message.protocol) && read.text(message.version);
}

bool readSeedAsked(WireReader& read, RoomMessage& message)
{
    // The seed's four bytes follow even when the flag is 0, so the length does not depend on it.
    return read.flag(message.seedGiven) && read.u32(message.seed);
}

}  // namespace

// Only sorts by the first byte: 200 passes here too and is refused by decodeRoomMessage.
bool isRoomMessage(const uint8_t* data, size_t size)
{
    return data != nullptr && size > 0 && data[0] >= static_cast<uint8_t>(RoomKind::create);
}

RoomDatagram encodeRoomMessage(const RoomMessage& message)
{
    RoomDatagram out;
    // The writer keeps a reference to out.size, which starts at 0 and grows with each byte
    // written.
    WireWriter write(out.bytes.data(), out.size);
    write.byte(static_cast<uint8_t>(message.kind));
    switch (message.kind) {
        case RoomKind::create:
        case RoomKind::playAnyone:
        case RoomKind::join:
        case RoomKind::watch:
            write.u16(message.protocol);
            write.text(message.version);
            if (message.kind == RoomKind::join || message.kind == RoomKind::watch)
                write.characters(message.code.data(), message.code.size());
            if (message.kind != RoomKind::watch) {
                write.byte(message.seedGiven ? 1 : 0);
                write.u32(message.seed);
            }
            break;
        case RoomKind::roomMade:
            write.characters(message.code.data(), message.code.size());
            break;
        case RoomKind::matchStart:
            write.byte(message.player);
            write.u32(message.seed);
            break;
        case RoomKind::refused:
            write.byte(static_cast<uint8_t>(message.reason));
            write.u16(message.protocol);
            write.text(message.version);
            break;
        case RoomKind::watchStart:
            write.u32(message.seed);
            break;
        case RoomKind::watchInputs:
            write.u32(static_cast<uint32_t>(message.firstFrame));
            write.byte(static_cast<uint8_t>(message.count));
            // count may be 255 at most, which fills frames exactly and still fits its one byte.
            for (int i = 0; i < message.count; ++i)
                write.byte(message.frames[i]);
            break;
        case RoomKind::matchEnded:
            write.u32(static_cast<uint32_t>(message.lastFrame));
            break;
        case RoomKind::playerGone:
            write.byte(message.saidGoodbye ? 1 : 0);
            break;
        case RoomKind::watchers:
            write.u16(message.watcherCount);
            break;
    }
    return out;
}

// Sets only the fields its kind carries; the others keep what message held before.
bool decodeRoomMessage(const uint8_t* data, size_t size, RoomMessage& message)
{
    if (data == nullptr || size == 0 || size > longestRoomMessage)
        return false;
    WireReader read(data, size);
    uint8_t kind = 0;
    read.byte(kind);
    message.kind = static_cast<RoomKind>(kind);
    // Stays false for a byte that names no kind, such as 36, as no case then runs.
    bool ok = false;
    switch (message.kind) {
        case RoomKind::create:
        case RoomKind::playAnyone:
            ok = readVersions(read, message) && readSeedAsked(read, message);
            break;
        case RoomKind::join:
            ok = readVersions(read, message) && readCode(read, message.code) && readSeedAsked(read, message);
            break;
        case RoomKind::watch:
            ok = readVersions(read, message) && readCode(read, message.code);
            break;
        case RoomKind::roomMade:
            ok = readCode(read, message.code);
            break;
        case RoomKind::matchStart:
            ok = read.byte(message.player) && message.player <= 1 && read.u32(message.seed);
            break;
        case RoomKind::refused: {
            uint8_t reason = 0;
            ok = read.byte(reason) && reason >= 1 && reason <= lastRefusalReason && readVersions(read, message);
            // Stored even when the reason was refused; ok then makes the whole message fail.
            message.reason = static_cast<RefusalReason>(reason);
            break;
        }
        case RoomKind::watchStart:
            ok = read.u32(message.seed);
            break;
        case RoomKind::watchInputs: {
            uint8_t count = 0;
            // Frame 0 is refused, and the last frame, firstFrame + count - 1, stays below
            // lastOnlineFrame.
            ok = read.frame(message.firstFrame) && read.byte(count) && message.firstFrame >= 1 && count >= 1 &&
                 message.firstFrame <= lastOnlineFrame - count;
            message.count = count;
            // Stops at the first byte with a bit outside both players' inputs: with three bits
            // each the mask is 0x3f, so 0x40 fails.
            for (int i = 0; ok && i < message.count; ++i)
                ok = read.byte(message.frames[i]) && (message.frames[i] & ~packFrameInputs(inputBits, inputBits)) == 0;
            break;
        }
        case RoomKind::matchEnded:
            ok = read.frame(message.lastFrame);
            break;
        case RoomKind::playerGone:
            ok = read.flag(message.saidGoodbye);
            break;
        case RoomKind::watchers:
            ok = read.u16(message.watcherCount);
            break;
    }
    // Left-over bytes fail as well: roomMade is 9 bytes, and a tenth spoils it.
    return ok && read.atEnd();
}

// Code and seed keep their defaults, so a join or watch still needs its code set before encoding.
RoomMessage greeting(RoomKind kind, const std::string& gameVersion)
{
    RoomMessage message;
    message.kind = kind;
    message.protocol = onlineProtocolVersion;
    message.version = gameVersion;
    return message;
}

std::string versionsOfMessage(const RoomMessage& message)
{
    return "ringmote " + message.version + " (protocol " + std::to_string(message.protocol) + ")";
}
