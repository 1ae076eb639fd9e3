/*
 * Turns a Packet into the bytes of a datagram and back. encodePacket appends fields through
 * Writer, and decodePacket takes them in the same order through Reader, so a change to one side
 * needs the same change on the other. The encoder relies on its caller for fields in range; the
 * decoder checks lengths and ranges as it reads.
 */
#include "online/packet.h"

namespace {

class Writer {
public:
    explicit Writer(Datagram& out) : datagram(out) {}
    // Has no bounds check: the array fits the largest packet exactly, 14 bytes of header and 64
    // inputs making 78.
    void byte(uint8_t value) { datagram.bytes[datagram.size++] = value; }
    void u16(uint16_t value)
    {
        // Low byte first: 0x1234 goes out as 34 12.
        byte(static_cast<uint8_t>(value));
        byte(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    // The cast keeps the bit pattern, so a lead of -1 travels as four ff bytes.
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void u64(uint64_t value)
    {
        u32(static_cast<uint32_t>(value));
        u32(static_cast<uint32_t>(value >> 32));
    }

private:
    Datagram& datagram;
};

// Borrows the bytes, which must outlive it. A failed read may already have moved the cursor, as
// u16 does with one byte left, so reading must stop at the first false.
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
        // Widened before the shift, because a 16-bit value is promoted to int and 0x8000 shifted
        // by 16 would not fit in one.
        value = low | static_cast<uint32_t>(high) << 16;
        return true;
    }
    // A frame number, 0 to lastOnlineFrame.
    bool frame(int32_t& value)
    {
        uint32_t bits = 0;
        // One unsigned comparison refuses both ends: -1 arrives as 4294967295, far above the
        // limit.
        if (!u32(bits) || bits > static_cast<uint32_t>(lastOnlineFrame))
            return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool u64(uint64_t& value)
    {
        uint32_t low = 0, high = 0;
        if (!u32(low) || !u32(high))
            return false;
        value = low | static_cast<uint64_t>(high) << 32;
        return true;
    }
    // Printable ASCII, one length byte first.
    bool text(std::string& value)
    {
        uint8_t length = 0;
        // The subtraction cannot wrap, since the cursor never passes size.
        if (!byte(length) || length == 0 || length > longestVersionText || size - at < length)
            return false;
        value.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
        // Spaces are refused as well, since the range starts at 0x21.
        for (const char c : value)
            if (c < 0x21 || c > 0x7e)
                return false;
        return true;
    }
    bool atEnd() const { return at == size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

}  // namespace

Datagram encodePacket(const Packet& packet)
{
    Datagram out;
    Writer write(out);
    write.byte(static_cast<uint8_t>(packet.kind));
    switch (packet.kind) {
        case PacketKind::hello:
        case PacketKind::refused:
            write.u16(packet.protocol);
            write.byte(static_cast<uint8_t>(packet.version.size()));
            for (const char c : packet.version)
                write.byte(static_cast<uint8_t>(c));
            if (packet.kind == PacketKind::hello) {
                write.byte(packet.seedGiven ? 1 : 0);
                // Written even when no seed was given, so that a hello has the same fields either
                // way.
                write.u32(packet.seed);
            }
            break;
        case PacketKind::welcome:
            write.u32(packet.seed);
            break;
        case PacketKind::inputs:
            write.i32(packet.ack);
            write.i32(packet.lead);
            write.i32(packet.firstFrame);
            write.byte(static_cast<uint8_t>(packet.count));
            for (int i = 0; i < packet.count; ++i)
                write.byte(packet.inputs[i]);
            break;
        case PacketKind::stateHash:
            write.i32(packet.frame);
            write.u64(packet.hash);
            break;
        case PacketKind::outOfStep:
            write.i32(packet.frame);
            break;
    }
    return out;
}

bool decodePacket(const uint8_t* data, size_t size, Packet& packet)
{
    if (data == nullptr || size == 0 || size > longestPacket)
        return false;
    Reader read(data, size);
    uint8_t kind = 0;
    // Cannot fail, as an empty datagram was turned away above.
    read.byte(kind);
    // A byte that names no kind matches no case below, which leaves ok false.
    packet.kind = static_cast<PacketKind>(kind);
    bool ok = false;
    switch (packet.kind) {
        case PacketKind::hello:
        case PacketKind::refused:
            ok = read.u16(packet.protocol) && read.text(packet.version);
            if (ok && packet.kind == PacketKind::hello) {
                uint8_t given = 0;
                ok = read.byte(given) && given <= 1 && read.u32(packet.seed);
                packet.seedGiven = given == 1;
            }
            break;
        case PacketKind::welcome:
            ok = read.u32(packet.seed);
            break;
        case PacketKind::inputs: {
            uint32_t lead = 0;
            uint8_t count = 0;
            // The count is checked before the inputs are stored, as it bounds the writes to the
            // array; a count of 0 is accepted. Subtracting it from the limit avoids a sum that
            // could overflow. The lead is read with u32 because frame would refuse a negative one.
            ok = read.frame(packet.ack) && read.u32(lead) && read.frame(packet.firstFrame) && read.byte(count) &&
                 packet.firstFrame >= 1 && count <= inputsPerPacket && packet.firstFrame <= lastOnlineFrame - count;
            // The lead is signed; any sane one is small.
            packet.lead = static_cast<int32_t>(lead);
            ok = ok && packet.lead >= -lastOnlineFrame && packet.lead <= lastOnlineFrame;
            packet.count = count;
            // Stops at the first bad byte; inputBits is 7, so an input of 8 is refused.
            for (int i = 0; ok && i < packet.count; ++i)
                ok = read.byte(packet.inputs[i]) && (packet.inputs[i] & ~inputBits) == 0;
            break;
        }
        case PacketKind::stateHash:
            ok = read.frame(packet.frame) && read.u64(packet.hash);
            break;
        case PacketKind::outOfStep:
            ok = read.frame(packet.frame);
            break;
    }
    // Leftover bytes spoil a datagram too: a welcome is 5 bytes, and one of 6 is refused.
    return ok && read.atEnd();
}
