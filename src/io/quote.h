#pragma once
#include <string>

// Outside text made safe for a one-line message: control and non-ASCII bytes
// escaped as \xNN, long text cut short.
inline std::string escaped(const std::string& text)
{
    constexpr size_t longest = 60;
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (text.size() > longest)
        out += "...";
    return out;
}

inline std::string quoted(const std::string& text)
{
    return "'" + escaped(text) + "'";
}
