#pragma once
#include <cstdint>
#include <string_view>

enum class Decimal { ok, notANumber, tooLarge };

// A whole number in plain decimal digits (no sign, no blanks), at most limit.
inline Decimal parseDecimal(std::string_view text, uint64_t limit, uint64_t& value)
{
    if (text.empty())
        return Decimal::notANumber;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return Decimal::notANumber;
    }
    value = 0;
    for (const char c : text) {
        const auto digit = static_cast<uint64_t>(c - '0');
        if (digit > limit || value > (limit - digit) / 10)
            return Decimal::tooLarge;
        value = value * 10 + digit;
    }
    return Decimal::ok;
}
