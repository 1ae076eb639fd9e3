/*
 * Converts room codes between a 40-bit number, typed text and their written form. Both directions
 * go through the same alphabet, so a parsed code comes out in capitals and digits whatever was
 * typed.
 */
#include "online/room_code.h"

namespace {

// The letter's place in the alphabet, or -1.
int letterValue(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O')
        return 0;
    if (c == 'I' || c == 'L')
        return 1;
    for (int i = 0; i < 32; ++i)
        if (roomCodeAlphabet[i] == c)
            return i;
    return -1;
}

}  // namespace

RoomCode roomCodeFromBits(uint64_t bits)
{
    RoomCode code{};
    // The first letter takes the highest five bits: shift 35 for i = 0, down to 0 for i = 7. Bits
    // above the fortieth are ignored.
    for (size_t i = 0; i < roomCodeLength; ++i)
        code[i] = roomCodeAlphabet[(bits >> (5 * (roomCodeLength - 1 - i))) & 31];
    return code;
}

bool parseRoomCode(const std::string& text, RoomCode& code)
{
    if (text.size() != roomCodeLength)
        return false;
    for (size_t i = 0; i < roomCodeLength; ++i) {
        const int value = letterValue(text[i]);
        if (value < 0)
            return false;
        code[i] = roomCodeAlphabet[value];
    }
    return true;
}

std::string roomCodeText(const RoomCode& code)
{
    return std::string(code.begin(), code.end());
}
