/*
 * Runs one game and hands back the last line it said, held in one string that the whole process
 * shares.
 */
#include "netgame/online_run.h"

#include "io/refusal.h"
#include "platform/exit_guard.h"

namespace {

// The line the running game said last.
std::string& lastLine()
{
    static std::string line;
    return line;
}

}  // namespace

void sayOnline(const std::string& line)
{
    reportLine("ringmote", line);
    lastLine() = line;
}

int runOnline(int (*play)(const OnlineOptions&), const OnlineOptions& options, std::string& said)
{
    const bool guarded = unexpectedExitsGuarded();
    // Cleared first, so that a silent game does not return the previous one's line.
    lastLine().clear();
    const int status = play(options);
    if (!guarded)
        expectExit();
    said = lastLine();
    return status;
}
