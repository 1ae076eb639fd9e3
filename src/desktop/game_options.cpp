#include "desktop/game_options.h"

#include "io/decimal.h"
#include "io/option_table.h"
#include "io/quote.h"

#include <limits>

namespace {

// A file name: present, not empty, and not the next option.
bool takeFileName(const std::string& option, const char* value, std::string& path, std::string& error)
{
    if (value == nullptr || value[0] == '\0' || value[0] == '-') {
        error = option + " needs a file name" + (value != nullptr && value[0] == '-' ? ", not " + quoted(value) : "");
        return false;
    }
    path = value;
    return true;
}

// A UDP port, 1 to 65535.
bool takePort(const std::string& text, uint16_t& port)
{
    uint64_t value = 0;
    if (parseDecimal(text, 65535, value) != Decimal::ok || value == 0)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// HOST or HOST:PORT.
bool takeJoinAddress(const char* value, GameOptions& options, std::string& error)
{
    const std::string text = value == nullptr ? "" : value;
    const size_t colon = text.rfind(':');
    options.joinHost = text.substr(0, colon);
    const bool portOk = colon == std::string::npos || takePort(text.substr(colon + 1), options.port);
    if (value == nullptr || value[0] == '-' || options.joinHost.empty() || !portOk) {
        error = "--join takes HOST or HOST:PORT (a port from 1 to 65535)" +
                (value == nullptr ? std::string() : ", not " + quoted(text));
        return false;
    }
    return true;
}

enum Option { seed, record, play, trace, lowCpu, hud, computer, host, join, keys };

constexpr OptionRow gameOptionTable[] = {
    {"--seed", OptionValue::required, false, seed},
    {"--record", OptionValue::required, false, record},
    {"--play", OptionValue::required, false, play},
    {"--trace", OptionValue::required, false, trace},
    {"--low-cpu", OptionValue::none, false, lowCpu},
    {"--hud", OptionValue::none, false, hud},
    // Given once for one player or both, or twice, once for each.
    {"--computer", OptionValue::required, true, computer},
    // The port is optional: an argument after it that is no option must be one.
    {"--host", OptionValue::optional, false, host},
    {"--join", OptionValue::required, false, join},
    {"--keys", OptionValue::required, false, keys},
};

// Takes the option just read; false with error set when it is refused.
bool takeOption(const OptionReader& reader, GameOptions& options, std::string& error)
{
    const char* const value = reader.value();
    uint64_t number = 0;
    switch (static_cast<Option>(reader.action())) {
        case seed:
            if (!takeWholeNumber(reader.argument(), value, 0, std::numeric_limits<uint32_t>::max(), number, error))
                return false;
            options.seed = static_cast<uint32_t>(number);
            return true;
        case record:
            return takeFileName(reader.argument(), value, options.recordPath, error);
        case play:
            return takeFileName(reader.argument(), value, options.playPath, error);
        case trace:
            return takeFileName(reader.argument(), value, options.tracePath, error);
        case keys:
            return takeFileName(reader.argument(), value, options.keysPath, error);
        case lowCpu:
            options.lowCpu = true;
            return true;
        case hud:
            options.hud = true;
            return true;
        case computer:
            if (value != nullptr)
                return addComputerSide(value, options.computer, error);
            error = "--computer needs a value: 1, 2 or both";
            return false;
        case host:
            options.role = OnlineRole::host;
            if (value == nullptr || takePort(value, options.port))
                return true;
            error = "--host takes a port from 1 to 65535, not " + quoted(value);
            return false;
        case join:
            options.role = OnlineRole::join;
            return takeJoinAddress(value, options, error);
    }
    return true;
}

// The options given together make sense together.
bool checkCombination(const OptionReader& reader, const GameOptions& options, std::string& error)
{
    const bool online = options.role != OnlineRole::none;
    const std::string role = reader.seen(host) ? "--host" : "--join";
    if (reader.seen(record) && reader.seen(play))
        error = "--record and --play cannot be used together";
    else if (reader.seen(play) && options.computer.any())
        error = "--computer and --play cannot be used together: a recording holds every key";
    else if (reader.seen(host) && reader.seen(join))
        error = "--host and --join cannot be used together";
    else if (online && reader.seen(play))
        error = role + " and --play cannot be used together";
    else if (online && reader.seen(hud))
        error = role + " and --hud cannot be used together";
    else if (reader.seen(keys) && !online)
        error = "--keys plays the local player of a network game: it needs --host or --join";
    else if (online && options.computer.any())
        error = role + " and --computer cannot be used together";
    else
        return true;
    return false;
}

}  // namespace

GameCommand parseGameOptions(int argc, const char* const* argv, GameOptions& options, std::string& error)
{
    options = GameOptions{};
    OptionReader reader(argc, argv, gameOptionTable);
    OptionRead read = reader.next();
    // A missing value reaches the option's own words for what it takes.
    for (; read == OptionRead::option || read == OptionRead::missingValue; read = reader.next()) {
        if (!takeOption(reader, options, error))
            return GameCommand::refuse;
    }
    if (read == OptionRead::help || read == OptionRead::version)
        return read == OptionRead::help ? GameCommand::showHelp : GameCommand::showVersion;
    if (read == OptionRead::unknown)
        error = "unknown option " + quoted(reader.argument()) + " (see ringmote --help)";
    else if (read == OptionRead::repeated)
        error = reader.argument() + " given twice";
    return read == OptionRead::end && checkCombination(reader, options, error) ? GameCommand::play
                                                                               : GameCommand::refuse;
}

std::string gameUsage()
{
    return "Usage: ringmote [--seed N] [--record FILE | --play FILE] [--trace FILE]\n"
           "                [--low-cpu] [--hud] [--computer 1|2|both[:LEVEL]]...\n"
           "       ringmote --host [PORT] | --join HOST[:PORT]  [--keys FILE] [--seed N]\n"
           "                [--record FILE] [--trace FILE] [--low-cpu]\n"
           "       ringmote --help | --version\n"
           "\n"
           "A two-player arcade game for one keyboard, one key each.\n"
           "\n"
           "Keys:\n"
           "  1          the first player's key (red, on the left)\n"
           "  Return     the second player's key (green, on the right)\n"
           "  Escape     end the program\n"
           "  H          show or hide the status overlay\n"
           "Closing the window ends the current match and starts a new one.\n"
           "\n"
           "Options:\n"
           "  --seed N       start the random generator from N (0 to 4294967295), not\n"
           "                 from the clock: the same seed and keys play the same game\n"
           "  --record FILE  write a recording of this run to FILE while it is played:\n"
           "                 the seed, every change of the keys, every close request,\n"
           "                 and at the end the last frame. Ctrl-C, kill or a closed\n"
           "                 terminal complete the recording before the program ends\n"
           "                 (status 130, 143 or 129)\n"
           "  --play FILE    watch a recording at the game's own pace, its keys in place\n"
           "                 of yours. Escape or closing the window ends the program; a\n"
           "                 recording of a run stopped by a signal holds its last frame.\n"
           "                 Space pauses and resumes, Left and Right jump 5 seconds back\n"
           "                 and forward, Up and Down double and halve the speed (1/4x\n"
           "                 to 8x), Home goes back to the start; the caption names the\n"
           "                 frame shown\n"
           "  --trace FILE   write the trace line of every frame to FILE, as\n"
           "                 ringmote-replay prints them\n"
           "  --low-cpu      sleep through most of each frame's wait instead of keeping\n"
           "                 a whole core busy\n"
           "  --hud          show the status overlay from the start (H shows or hides\n"
           "                 it): each player's damage out of 20, followers and charge,\n"
           "                 and the matches each colour has won since the program started\n"
           "  --computer P   the computer plays player P: 1, 2 or both (or give the\n"
           "                 option twice), at a LEVEL after a colon: easy, normal (the\n"
           "                 default) or hard. You keep your own key; with --computer 2\n"
           "                 Space plays the first player too. A recording keeps the\n"
           "                 computer's keys like yours\n"
           "\n"
           "Playing over the network (UDP, IPv4; open the port on the host's firewall):\n"
           "  --host [PORT]  wait for one player to join on UDP port PORT (default\n"
           "                 24642), then play the first player (red, on the left)\n"
           "  --join HOST[:PORT]  join the game waiting at HOST (a name or an IPv4\n"
           "                 address), and play the second player (green, on the right)\n"
           "  --keys FILE    with --host or --join: play your side from a key script\n"
           "                 (its 1 and R both mean your key) instead of the keyboard\n"
           "  Online, your key is Space, 1 or Return alike. The host's --seed, or else\n"
           "  the joiner's, or else the clock's, is the game's. Escape on either side ends\n"
           "  both games; closing either window starts a new match on both. --record and\n"
           "  --trace on either side write the same match; --play cannot be used.\n"
           "  --help         print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Examples:\n"
           "  ringmote --record match.rec        play, and keep the match\n"
           "  ringmote --play match.rec          watch it again\n"
           "  ringmote --computer 2:hard         play the first player against the computer\n"
           "  ringmote --computer both           watch the computer play itself\n"
           "  ringmote-replay --keys match.rec   replay it headless, one trace line a frame\n"
           "  ringmote --host                    wait for a player on UDP port 24642\n"
           "  ringmote --join 192.0.2.7          join that game\n"
           "\n"
           "Exit status: 0 after Escape; 2 for a bad command line, a file that cannot be\n"
           "read or created, a closed standard output or error, a port that cannot be\n"
           "opened or a version that differs from the other player's; 1 when SDL cannot\n"
           "start, the display goes away, a file cannot be written, or a network game\n"
           "fails (no answer, the other player silent for 5 seconds or gone, the two\n"
           "games out of step).\n";
}
