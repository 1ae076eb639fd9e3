#pragma once
// The game's command line:
//   ringmote [--seed N] [--record FILE | --play FILE] [--trace FILE] [--low-cpu] [--hud]
//            [--computer 1|2|both[:easy|normal|hard]]... [--palette NAME] [--markers]
//            [--result-screen] [--mute] [--no-keep]
//   ringmote --title [--low-cpu] [--hud] [--palette NAME] [--markers] [--result-screen] [--mute] [--no-keep]
//   ringmote --host [PORT] | --join HOST[:PORT]  [--keys FILE] [--seed N] [--record FILE] [--trace FILE] [--low-cpu]
//   ringmote --online SERVER[:PORT] [--room CODE|any] [--keys FILE] [--seed N] [--record FILE] [--trace FILE] [--low-cpu]
//   ringmote --spectate SERVER[:PORT] --room CODE [--record FILE] [--trace FILE] [--low-cpu]
//   ringmote --help | --version
#include "computer/computer_sides.h"
#include "core/keys.h"
#include "hud/palette.h"
#include "netgame/online_options.h"

#include <cstdint>
#include <optional>
#include <string>

struct GameOptions {
    std::optional<uint32_t> seed;  // none: the clock's, or a played recording's
    std::string recordPath;        // empty: no recording
    std::string playPath;          // empty: live play
    std::string tracePath;         // empty: no trace
    bool lowCpu = false;
    bool hud = false;        // the status overlay shows from the start
    ComputerSides computer;  // the players whose keys the computer decides
    OnlineRole role = OnlineRole::none;
    std::string joinHost;               // --join: the host's name or IPv4 address; --online, --spectate: the server's
    uint16_t port = defaultOnlinePort;  // --host: the port to wait on; --join, --online, --spectate: the one to reach
    std::string keysPath;               // empty: the local player plays from the keyboard
    std::string roomCode;               // --room: a room's code as typed, or "any"
    // Shown over the picture only: the game, its trace and its recording are the same without them.
    const Palette* palette = nullptr;  // none: the settings' choice, or else the game's own colours
    bool markers = false;              // a ring and the player's number on each head
    bool resultScreen = false;         // the winner named for two seconds at least; a fresh press starts the next
    bool mute = false;                 // the sound starts muted (M unmutes it)
    bool keepMatches = true;           // the match kept among the matches played on this machine (--no-keep: not)
    int firstKey = keyFirstPlayer;     // each player's key, as the settings choose them
    int secondKey = keyReturn;
    bool title = false;                // the title screen first, its games one after another
};

enum class GameCommand { play, showHelp, showVersion, refuse };

// Reads the arguments in order; --help and --version act where they stand. On
// refuse, error holds one line saying what is wrong.
GameCommand parseGameOptions(int argc, const char* const* argv, GameOptions& options, std::string& error);

// What --help prints.
std::string gameUsage();
