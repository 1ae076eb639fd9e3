#pragma once
// Aborts the fuzz run when a refusal is not one printable line.
#include "one_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>

inline void requireOneLineMessage(const std::string& message, const char* parser)
{
    if (!isOneLine(message)) {
        std::fprintf(stderr, "%s refused the input with a message that is not one printable line (%zu bytes)\n", parser,
                     message.size());
        std::abort();
    }
}

[[noreturn]] inline void fuzzFailure(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
