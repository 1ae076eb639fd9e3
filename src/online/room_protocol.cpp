/*
 * Turns room messages into datagrams and back. Encoding appends the kind and then the fields that
 * kind carries; decoding reads them in the same order through a cursor that checks the remaining
 * length, and accepts the message only if the bytes are used up exactly. The two switches
 * therefore mirror each other: a field added, moved or widened in one has to change in the other,
 * and longestRoomMessage must still cover the result.
 */
#include "online/room_protocol.h"

namespace {

// Appends to a datagram, with its size as the write position. There is no bounds check: it relies
// on the caller keeping fields in range, so that the whole message fits in longestRoomMessage
// bytes.
class Writer {
public:
    explicit Writer(RoomDatagram& out) : datagram(out) {}
    void byte(uint8_t value) { datagram.bytes[datagram.size++] = value; }
    void u16(uint16_t value)
    {
        // Low byte first: 0x1234 goes out as 0x34, 0x12.
        byte(static_cast<uint8_t>(value));
        byte(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void text(const std::string& value)
    {
        // The length travels in one byte, and the reader refuses an empty text or one longer than
        // longestVersionText.
        byte(static_cast<uint8_t>(value.size()));
        for (const char c : value)
            byte(static_cast<uint8_t>(c));
    }
    void code(const RoomCode& value)
    {
        for (const char c : value)
            byte(static_cast<uint8_t>(c));
    }

private:
    RoomDatagram& datagram;
};

// A cursor over bytes it does not own, which must outlive it. A read returns false when it fails,
// and callers chain reads with && so that the first failure stops the rest. The position never
// passes size, which keeps the unsigned subtraction size - at from wrapping round.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}
    bool byte(uint8_t& value)
    {
        if (at >= size)
            return false;
        value = data[at++];
        return true;
    }
    bool u16(uint16_t& value)
    {
        uint8_t low = 0, high = 0;
        if (!byte(low) || !byte(high))
            return false;
        value = static_cast<uint16_t>(low | high << 8);
        return true;
    }
    bool u32(uint32_t& value)
    {
        uint16_t low = 0, high = 0;
        if (!u16(low) || !u16(high))
            return false;
        // The cast comes before the shift because a uint16_t is promoted to signed int, where a
        // high half of 0x8000 or more would overflow when shifted by 16.
        value = low | static_cast<uint32_t>(high) << 16;
        return true;
    }
    // A frame number, 0 to lastOnlineFrame.
    bool frame(int32_t& value)
    {
        uint32_t bits = 0;
        if (!u32(bits) || bits > static_cast<uint32_t>(lastOnlineFrame))
            return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool flag(bool& value)
    {
        uint8_t bits = 0;
        if (!byte(bits) || bits > 1)
            return false;
        value = bits == 1;
        return true;
    }
    // Printable ASCII, one length byte first.
    bool text(std::string& value)
    {
        uint8_t length = 0;
        // The length is checked against both the limit and the bytes left before anything is
        // copied. The order matters: at already stands past the length byte here.
        if (!byte(length) || length == 0 || length > longestVersionText || size - at < length)
            return false;
        value.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
        for (const char c : value)
            if (c < 0x21 || c > 0x7e)
                return false;
        return true;
    }
    // Eight letters in their written form: the sender is a program, not a person.
    bool code(RoomCode& value)
    {
        if (size - at < roomCodeLength)
            return false;
        const std::string typed(reinterpret_cast<const char*>(data + at), roomCodeLength);
        at += roomCodeLength;
        // parseRoomCode forgives lower case and look-alikes, so its result is compared with what
        // arrived: an "o" parses as 0, differs from the text received and is refused.
        return parseRoomCode(typed, value) && roomCodeText(value) == typed;
    }
    bool atEnd() const { return at == size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

bool readVersions(Reader& read, RoomMessage& message)
{
    return read.u16(message.protocol) && read.text(message.version);
}

bool readSeedAsked(Reader& read, RoomMessage& message)
{
    return read.flag(message.seedGiven) && read.u32(message.seed);
}

}  // namespace

bool isRoomMessage(const uint8_t* data, size_t size)
{
    // Any first byte from 32 up counts, even one that names no kind; decodeRoomMessage turns those
    // down.
    return data != nullptr && size > 0 && data[0] >= static_cast<uint8_t>(RoomKind::create);
}

RoomDatagram encodeRoomMessage(const RoomMessage& message)
{
    RoomDatagram out;
    Writer write(out);
    write.byte(static_cast<uint8_t>(message.kind));
    switch (message.kind) {
        case RoomKind::create:
        case RoomKind::playAnyone:
        case RoomKind::join:
        case RoomKind::watch:
            write.u16(message.protocol);
            write.text(message.version);
            // The code stands between the versions and the seed, so join carries all three, watch
            // stops after the code, and create and playAnyone go straight from versions to seed.
            if (message.kind == RoomKind::join || message.kind == RoomKind::watch)
                write.code(message.code);
            if (message.kind != RoomKind::watch) {
                write.byte(message.seedGiven ? 1 : 0);
                write.u32(message.seed);
            }
            break;
        case RoomKind::roomMade:
            write.code(message.code);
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

bool decodeRoomMessage(const uint8_t* data, size_t size, RoomMessage& message)
{
    if (data == nullptr || size == 0 || size > longestRoomMessage)
        return false;
    Reader read(data, size);
    uint8_t kind = 0;
    // The result can be ignored, since size is known to be at least 1.
    read.byte(kind);
    message.kind = static_cast<RoomKind>(kind);
    // Stays false for a kind that no case below names, so unknown kinds are refused without a
    // default branch.
    bool ok = false;
    switch (message.kind) {
        case RoomKind::create:
        case RoomKind::playAnyone:
            ok = readVersions(read, message) && readSeedAsked(read, message);
            break;
        case RoomKind::join:
            ok = readVersions(read, message) && read.code(message.code) && readSeedAsked(read, message);
            break;
        case RoomKind::watch:
            ok = readVersions(read, message) && read.code(message.code);
            break;
        case RoomKind::roomMade:
            ok = read.code(message.code);
            break;
        case RoomKind::matchStart:
            ok = read.byte(message.player) && message.player <= 1 && read.u32(message.seed);
            break;
        case RoomKind::refused: {
            uint8_t reason = 0;
            ok = read.byte(reason) && reason >= 1 && reason <= lastRefusalReason && readVersions(read, message);
            // Done even when the check failed; the caller must not use the message then.
            message.reason = static_cast<RefusalReason>(reason);
            break;
        }
        case RoomKind::watchStart:
            ok = read.u32(message.seed);
            break;
        case RoomKind::watchInputs: {
            uint8_t count = 0;
            // Frames count from 1, so the 0 that read.frame allows is ruled out here. The upper
            // limit is tested by subtracting count from lastOnlineFrame, which keeps firstFrame +
            // count from being formed before it is known to be in range.
            ok = read.frame(message.firstFrame) && read.byte(count) && message.firstFrame >= 1 && count >= 1 &&
                 message.firstFrame <= lastOnlineFrame - count;
            message.count = count;
            // A count read from one byte is at most 255, the size of frames, so the index stays
            // inside the array. A byte with a bit set outside the two players' packed inputs is
            // refused.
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
    // Left-over bytes make a message wrong: a watchStart is 5 bytes, and one of 6 is refused
    // although its seed could be read.
    return ok && read.atEnd();
}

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
