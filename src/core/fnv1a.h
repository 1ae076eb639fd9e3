#pragma once
// 64-bit FNV-1a, the hash of every trace line and of the tests' screen checks.
#include <cstdint>

constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;

class Fnv1a {
public:
    void addByte(uint8_t byte) { hash = (hash ^ byte) * 0x100000001b3ull; }
    // Four bytes, little-endian, two's complement.
    void addInt(int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            addByte(static_cast<uint8_t>(bits >> shift));
    }
    uint64_t value() const { return hash; }

private:
    uint64_t hash = fnvOffsetBasis;
};
