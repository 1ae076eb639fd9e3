#pragma once
#include <string>

// An error message fit for one line of a terminal: not empty, and no control
// byte (newline, carriage return, escape, NUL) anywhere in it.
inline bool isOneLine(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}
