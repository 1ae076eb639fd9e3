#include "io/refusal.h"

#include <cstdlib>

void reportLine(const char* program, const std::string& why, std::FILE* stream)
{
    if (stream == nullptr)
        return;
    std::fprintf(stream, "%s: %s\n", program, why.c_str());
    std::fflush(stream);
}

void refuseAndExit(const char* program, const std::string& why, int status, std::FILE* stream)
{
    reportLine(program, why, stream);
    std::exit(status);
}
