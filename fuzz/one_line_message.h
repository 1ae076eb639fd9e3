#pragma once
// What every refusal of outside input must look like: one non-empty line of
// printable ASCII, so that a user's terminal shows it as it is.
#include <cstdio>
#include <cstdlib>
#include <string>

inline void requireOneLineMessage(const std::string& message, const char* parser)
{
    bool printable = !message.empty();
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e)
            printable = false;
    }
    if (!printable) {
        std::fprintf(stderr, "%s refused the input with a message that is not one printable line (%zu bytes)\n",
                     parser, message.size());
        std::abort();
    }
}

[[noreturn]] inline void fuzzFailure(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
