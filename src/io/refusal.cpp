/*
 * Formats a report as one flushed line and keeps the reason of the latest one sent to standard
 * error in a static string, which lastReportedLine hands out by reference.
 */
#include "io/refusal.h"

#include "io/cannot_write.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string& lastReported()
{
    static std::string line;
    return line;
}

}  // namespace

void reportLine(const char* program, const std::string& why, std::FILE* stream)
{
    if (stream == nullptr)
        return;
    if (stream == stderr)
        lastReported() = why;
    std::fprintf(stream, "%s: %s\n", program, why.c_str());
    std::fflush(stream);
}

const std::string& lastReportedLine()
{
    return lastReported();
}

int printToStandardOutput(const char* program, const std::string& text)
{
    // fputs may only fill the buffer, so a full disk can show up first in the flush; both must
    // succeed.
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        reportLine(program, cannotWrite("to standard output", std::strerror(errno)));
        return exitFailed;
    }
    return 0;
}

void refuseAndExit(const char* program, const std::string& why, int status, std::FILE* stream)
{
    reportLine(program, why, stream);
    std::exit(status);
}
