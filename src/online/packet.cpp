/*
 * Turns a Packet into bytes and back, with one switch for each direction; both must name the same
 * fields in the same order. The encoder trusts its caller, while the decoder accepts a datagram
 * only if every check holds. RollbackSession sends through the first and counts what the second
 * rejects as dropped.
 */
#include "online/packet.h"

#include "online/wire_fields.h"

Datagram encodePacket(const Packet& packet)
{
    Datagram out;
    WireWriter write(out.bytes.data(), out.size);
    write.byte(static_cast<uint8_t>(packet.kind));
    switch (packet.kind) {
        case PacketKind::hello:
        case PacketKind::refused:
            write.u16(packet.protocol);
            write.text(packet.version);
            if (packet.kind == PacketKind::hello) {
                write.byte(packet.seedGiven ? 1 : 0);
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
            // Only the used inputs travel: 14 bytes come before them, so 3 inputs make 17.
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
    WireReader read(data, size);
    uint8_t kind = 0;
    read.byte(kind);
    // The byte may match no enumerator; then no case runs and ok stays false.
    packet.kind = static_cast<PacketKind>(kind);
    bool ok = false;
    switch (packet.kind) {
        case PacketKind::hello:
        case PacketKind::refused:
            ok = read.u16(packet.protocol) && read.text(packet.version);
            if (ok && packet.kind == PacketKind::hello) {
                ok = read.flag(packet.seedGiven) && read.u32(packet.seed);
            }
            break;
        case PacketKind::welcome:
            ok = read.u32(packet.seed);
            break;
        case PacketKind::inputs: {
            uint32_t lead = 0;
            uint8_t count = 0;
            // A count of 0 is valid and carries just the acknowledgement and lead. With 64 inputs
            // firstFrame may reach 1999999936, which keeps the run's last frame within
            // lastOnlineFrame.
            ok = read.frame(packet.ack) && read.u32(lead) && read.frame(packet.firstFrame) && read.byte(count) &&
                 packet.firstFrame >= 1 && count <= inputsPerPacket && packet.firstFrame <= lastOnlineFrame - count;
            // The lead is signed; any sane one is small.
            packet.lead = static_cast<int32_t>(lead);
            // A lead of -3 travels as 4294967293 and the cast restores it.
            ok = ok && packet.lead >= -lastOnlineFrame && packet.lead <= lastOnlineFrame;
            packet.count = count;
            // Testing ok first keeps a rejected count, such as 200, from running past the 64
            // entries. An input of 5 passes; 8 has an unknown bit and fails.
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
    // Leftover bytes fail too: a welcome is exactly 5 bytes.
    return ok && read.atEnd();
}
