/*
 * Finds the folder of kept matches, lists and prunes what is in it, and turns a match's mode,
 * score and length into text. The file name carries the time and comment lines inside carry the
 * rest, so listing opens the files whose names fit, while pruning goes by names alone. keptName
 * and isKeptName have to agree on the form of a name: a file named otherwise is neither listed nor
 * pruned. Partial names begin with a prefix that isKeptName rejects, which keeps unfinished
 * matches out of both.
 */
#include "kept/kept_matches.h"

#include "core/frame_period.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

namespace {

constexpr const char* partialPrefix = ".partial-";
constexpr const char* suffix = ".rec";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "YYYY-MM-DD-HHMMSS.rec" or "YYYY-MM-DD-HHMMSS-N.rec": a kept match's name.
bool isKeptName(const std::string& name)
{
    // Here d stands for a digit. The shortest name has these 17 characters and the 4 of the
    // suffix, 21 in all, and the size check below keeps the indexing in range.
    static const std::string shape = "dddd-dd-dd-dddddd";
    if (name.size() < shape.size() + 4 || !endsWith(name, suffix))
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if ((shape[i] == 'd') != (name[i] >= '0' && name[i] <= '9') || (shape[i] == '-' && name[i] != '-'))
            return false;
    // What lies between the time and the suffix: nothing, or a dash and at least one digit, such
    // as "-2" in "2026-12-17-054403-2.rec".
    const std::string rest = name.substr(shape.size(), name.size() - shape.size() - 4);
    return rest.empty() ||
           (rest.size() > 1 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos);
}

// Collects all the names and closes the folder before returning, so callers can unlink files
// without disturbing a scan in progress. A folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// Reads a kept recording's comment lines; false when it is not a complete kept recording.
bool readKept(const std::string& path, KeptMatch& match)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != "# ringmote recording")
        return false;
    bool ended = false;
    // Only a valid frames line sets ended, so a recording cut short before it is refused. Lines
    // that fit none of the three patterns are passed over, and the cap bounds the work on a huge
    // file.
    for (int lines = 0; std::getline(in, line) && lines < 100000; ++lines) {
        unsigned first = 0, second = 0;
        long frames = 0;
        char word[64] = {};
        if (std::sscanf(line.c_str(), "# mode %63s", word) == 1)
            match.mode = word;
        else if (std::sscanf(line.c_str(), "# score %u %u", &first, &second) == 2)
            match.wins[0] = first, match.wins[1] = second;
        else if (std::sscanf(line.c_str(), "# frames %ld", &frames) == 1 && frames > 0 && frames <= INT32_MAX)
            match.frames = static_cast<int32_t>(frames), ended = true;
    }
    return ended;
}

}  // namespace

std::string keptMatchesFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A value that does not start with a slash counts as unset, so a relative XDG_DATA_HOME falls
    // through to HOME.
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/ringmote/matches";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/ringmote/matches";
    return "";
}

std::vector<KeptMatch> listKeptMatches(const std::string& folder)
{
    std::vector<std::string> names = namesIn(folder);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& name) { return !isKeptName(name); }),
                names.end());
    // Sorting through reverse iterators gives descending order. The fixed-width fields, year
    // first, make the order of the text follow the time in the name.
    std::sort(names.rbegin(), names.rend());
    std::vector<KeptMatch> matches;
    for (const std::string& name : names) {
        KeptMatch match;
        match.path = folder + "/" + name;
        // "2026-12-17-054403" -> "2026-12-17 05:44:03"
        match.when =
            name.substr(0, 10) + " " + name.substr(11, 2) + ":" + name.substr(13, 2) + ":" + name.substr(15, 2);
        if (readKept(match.path, match))
            matches.push_back(match);
    }
    return matches;
}

std::string describeMode(const std::string& mode)
{
    if (mode == "two-players")
        return "TWO PLAYERS";
    // Tested before the plain "computer-" prefix, which these modes would match too. The 14 below
    // is the length of the longer prefix.
    if (mode.rfind("computer-both-", 0) == 0) {
        // One level, or the first player's and the second's: "computer-both-easy-hard".
        std::string text = "THE COMPUTER AGAINST ITSELF (";
        for (const char c : mode.substr(14))
            text += c == '-' ? std::string(", ")
                             : std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        return text + ")";
    }
    if (mode.rfind("computer-", 0) == 0) {
        const size_t level = mode.rfind('-');
        std::string text = "AGAINST THE COMPUTER";
        // The prefix's own dash is at index 8, so only a later one introduces a level:
        // "computer-2-hard" finds index 10 and adds (HARD), while "computer-hard" finds 8 and adds
        // nothing.
        if (level != std::string::npos && level > 9) {
            text += " (";
            for (const char c : mode.substr(level + 1))
                text += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            text += ")";
        }
        return text;
    }
    if (mode == "online-host")
        return "ONLINE AS HOST";
    if (mode == "online-guest")
        return "ONLINE AS GUEST";
    if (mode == "online-room")
        return "ONLINE IN A ROOM";
    if (mode.rfind("online", 0) == 0)
        return "ONLINE";
    return "A MATCH";
}

std::string describeResult(const KeptMatch& match)
{
    const std::string score = std::to_string(match.wins[0]) + "-" + std::to_string(match.wins[1]);
    // Has to come before the draw test, since 0-0 is an equal score too.
    if (match.wins[0] == 0 && match.wins[1] == 0)
        return "NO WINNER";
    if (match.wins[0] == match.wins[1])
        return "A DRAW " + score;
    return std::string("PLAYER ") + (match.wins[0] > match.wins[1] ? "1" : "2") + " WINS " + score;
}

std::string describeLength(int32_t frames)
{
    // Widened to 64 bits before the multiplication, which could overflow 32; a negative count is
    // taken as 0. A result of 65 seconds reads "1:05", and 83 reads "1:23".
    const int64_t seconds = static_cast<int64_t>(std::max(frames, 0)) * framePeriodMs / 1000;
    const int64_t remainder = seconds % 60;
    return std::to_string(seconds / 60) + (remainder < 10 ? ":0" : ":") + std::to_string(remainder);
}

void pruneKeptMatches(const std::string& folder, size_t limit)
{
    std::vector<std::string> names = namesIn(folder);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& name) { return !isKeptName(name); }),
                names.end());
    std::sort(names.begin(), names.end());
    // The limit is added to i because names.size() - limit would wrap around when there are fewer
    // names than the limit. With 103 names and a limit of 100, the first three go.
    for (size_t i = 0; i + limit < names.size(); ++i)
        ::unlink((folder + "/" + names[i]).c_str());
}

void removeStalePartials(const std::string& folder)
{
    for (const std::string& name : namesIn(folder)) {
        if (name.rfind(partialPrefix, 0) != 0 || !endsWith(name, suffix))
            continue;
        // strtol stops at the suffix, so ".partial-1234.rec" gives 1234. Signal 0 sends nothing
        // and only asks whether the process exists: ESRCH means it is gone, while EPERM means it
        // runs under another user, and its file stays. Ids of zero or less are left out because
        // kill takes them as groups of processes.
        const long owner = std::strtol(name.c_str() + std::string(partialPrefix).size(), nullptr, 10);
        // A game still running writes it; any other was cut short and will never be complete.
        if (owner > 0 && owner != ::getpid() && ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)
            ::unlink((folder + "/" + name).c_str());
    }
}

std::string partialName(int processId)
{
    return partialPrefix + std::to_string(processId) + suffix;
}

std::string keptName(int64_t when, int clash)
{
    const std::time_t time = static_cast<std::time_t>(when);
    std::tm local{};
    ::localtime_r(&time, &local);
    char name[64];
    std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S", &local);
    // A clash of 0 leaves the name bare and a clash of 1 adds "-2", so the number tells which file
    // of that second it is.
    return std::string(name) + (clash > 0 ? "-" + std::to_string(clash + 1) : "") + suffix;
}
