#pragma once
// The fields of the game's datagrams and the room messages, little-endian, written
// into a datagram's bytes and read back with every length checked: one writer and
// one reader for both formats.
#include "online/packet.h"

#include <cstddef>
#include <cstdint>
#include <string>

class WireWriter {
public:
    // Appends to bytes at size; the caller's datagram holds its longest message.
    WireWriter(uint8_t* bytes, size_t& size) : data(bytes), length(size) {}
    void byte(uint8_t value) { data[length++] = value; }
    void u16(uint16_t value)
    {
        byte(static_cast<uint8_t>(value));
        byte(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void u64(uint64_t value)
    {
        u32(static_cast<uint32_t>(value));
        u32(static_cast<uint32_t>(value >> 32));
    }
    // Its length in one byte first.
    void text(const std::string& value)
    {
        byte(static_cast<uint8_t>(value.size()));
        characters(value.data(), value.size());
    }
    void characters(const char* value, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            byte(static_cast<uint8_t>(value[i]));
    }

private:
    uint8_t* const data;
    size_t& length;
};

class WireReader {
public:
    WireReader(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}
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
        value = low | static_cast<uint32_t>(high) << 16;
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
    // A frame number, 0 to lastOnlineFrame.
    bool frame(int32_t& value)
    {
        uint32_t bits = 0;
        if (!u32(bits) || bits > static_cast<uint32_t>(lastOnlineFrame))
            return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    // 0 or 1.
    bool flag(bool& value)
    {
        uint8_t bits = 0;
        if (!byte(bits) || bits > 1)
            return false;
        value = bits == 1;
        return true;
    }
    // Printable ASCII, one length byte first, 1 to longestVersionText characters.
    bool text(std::string& value)
    {
        uint8_t length = 0;
        if (!byte(length) || length == 0 || length > longestVersionText || !characters(length, value))
            return false;
        for (const char c : value)
            if (c < 0x21 || c > 0x7e)
                return false;
        return true;
    }
    // The next count bytes as they are.
    bool characters(size_t count, std::string& value)
    {
        if (size - at < count)
            return false;
        value.assign(reinterpret_cast<const char*>(data + at), count);
        at += count;
        return true;
    }
    bool atEnd() const { return at == size; }

private:
    const uint8_t* const data;
    const size_t size;
    size_t at = 0;
};
