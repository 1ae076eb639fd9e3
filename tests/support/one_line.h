#pragma once
// What every refusal of outside input must look like: one non-empty line of
// printable ASCII, so that a user's terminal shows it as it is (outside text is
// escaped as \xNN, bytes from 0x80 on included).
#include <string>

inline bool isOneLine(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e)
            return false;
    }
    return true;
}
