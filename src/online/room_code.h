#pragma once
// Room codes: eight characters of a 32-letter alphabet without look-alikes (no
// I, L, O or U), 40 bits in all. Typed codes are read case-insensitively, and
// the look-alikes that people type anyway (O for 0, I and L for 1) are read as
// the digits they resemble.
#include <array>
#include <cstdint>
#include <string>

constexpr size_t roomCodeLength = 8;
constexpr const char* roomCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

using RoomCode = std::array<char, roomCodeLength>;

// The code written with the 40 low bits of bits.
RoomCode roomCodeFromBits(uint64_t bits);

// A code as typed (or as it arrives): false when it is not eight letters of the
// alphabet (or their look-alikes), else code in its written form.
bool parseRoomCode(const std::string& text, RoomCode& code);

std::string roomCodeText(const RoomCode& code);
