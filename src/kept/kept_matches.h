#pragma once
// The matches kept on this machine: every match played (two players, against
// the computer, over the network) is kept as a recording in
// $XDG_DATA_HOME/ringmote/matches/ (by default ~/.local/share/ringmote/matches/),
// the newest keptMatchLimit of them. A recording is written under a hidden
// partial name and renamed into the list only when it is complete, so that a
// crash or a full disk never leaves a damaged file in the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t keptMatchLimit = 100;

// The folder from the environment; empty when neither XDG_DATA_HOME nor HOME names one.
std::string keptMatchesFolder();

// One kept match, as the list shows it.
struct KeptMatch {
    std::string path;
    std::string when;       // "2026-12-17 05:03:44", from its name
    std::string mode;       // as its "# mode" line says: "two-players", "computer-2-hard", "computer-both-normal",
                            // "online-host", "online-guest" (joined a host), "online-room" (through a server of rooms)
    uint32_t wins[2] = {};  // the matches each player won in the session
    int32_t frames = 0;     // its length
};

// The kept matches, newest first; files that are not complete kept recordings are left out.
std::vector<KeptMatch> listKeptMatches(const std::string& folder);

// The mode as a player reads it: "TWO PLAYERS", "AGAINST THE COMPUTER (HARD)",
// "THE COMPUTER AGAINST ITSELF (EASY, HARD)" ("computer-both-easy-hard"), "ONLINE AS HOST".
std::string describeMode(const std::string& mode);
// The winner as a player reads it: "PLAYER 1 WINS 2-1", "A DRAW 1-1", "NO WINNER".
std::string describeResult(const KeptMatch& match);
// The length as minutes and seconds of play: "1:23".
std::string describeLength(int32_t frames);

// Removes the oldest kept matches beyond `limit`.
void pruneKeptMatches(const std::string& folder, size_t limit = keptMatchLimit);
// Removes the partial files of games that are no longer running (a crash, a kill).
void removeStalePartials(const std::string& folder);
// The partial name this process writes its match under, and the final name of a match kept at `when`.
std::string partialName(int processId);
std::string keptName(int64_t when, int clash);
