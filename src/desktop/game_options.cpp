/*
 * Turns the command line into a GameOptions, or into one line saying why the game refuses to
 * start. parseGameOptions steps an OptionReader through the arguments, and takeOption checks and
 * stores each option as it comes, through the small take helpers for files, ports, addresses and
 * room codes. Only when the arguments end without trouble does checkCombination judge them as a
 * whole, since the options may come in any order. The reader remembers which options were seen,
 * which the stored values alone cannot tell. The first refusal ends the reading, and its text goes
 * back in the error string that all the helpers share.
 */
#include "desktop/game_options.h"

#include "io/decimal.h"
#include "io/option_table.h"
#include "io/quote.h"
#include "online/room_protocol.h"

#include <limits>

namespace {

// A file name: present, not empty, and not the next option.
bool takeFileName(const std::string& option, const char* value, std::string& path, std::string& error)
{
    // Null must be tested first, because the other two tests read the first character. Refusing a
    // leading dash keeps "--record --trace" from taking "--trace" as the file to write; a file
    // really named that way can still be given as "./-name". The refused value is quoted only in
    // the dash case, since a missing or empty one has nothing to show.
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
    // Zero parses as a number, so it is refused separately. On failure the caller's port keeps the
    // value it had.
    if (parseDecimal(text, 65535, value) != Decimal::ok || value == 0)
        return false;
    // The limit given to the parser makes the value fit in 16 bits, so the cast cuts nothing off.
    port = static_cast<uint16_t>(value);
    return true;
}

// HOST or HOST:PORT, for the option named.
bool takeAddress(const std::string& option, const char* value, GameOptions& options, std::string& error)
{
    // A missing value becomes empty text, since a std::string cannot be built from null. In the
    // test below, no colon gives npos from both searches and one colon gives the same index twice,
    // so only two or more colons differ: "::1" gives 0 and 1. The bracket test is for the form
    // "[address]:port".
    const std::string text = value == nullptr ? "" : value;
    // The network library speaks IPv4 only; an IPv6 address would be cut at its last colon.
    if (text.find(':') != text.rfind(':') || text.find('[') != std::string::npos) {
        error = "--join takes a host name or an IPv4 address; IPv6 addresses such as " + quoted(text) +
                " are not supported";
        return false;
    }
    // At most one colon is left here, so it can only separate the host from the port.
    const size_t colon = text.rfind(':');
    // Without a colon the length is npos and the whole text is the host; "example:5000" gives
    // "example". The host is stored before it is checked, which does no harm because a refusal
    // ends the parsing.
    options.joinHost = text.substr(0, colon);
    // Without a port in the text, options.port is not touched, so the caller must have put the
    // right default there beforehand.
    const bool portOk = colon == std::string::npos || takePort(text.substr(colon + 1), options.port);
    // An empty host catches both an empty value and one such as ":5000". A leading dash is most
    // likely the next option, taken because the address was left out.
    if (value == nullptr || value[0] == '-' || options.joinHost.empty() || !portOk) {
        error = option + " takes " + (option == "--join" ? "HOST or HOST:PORT" : "SERVER or SERVER:PORT") +
                " (a port from 1 to 65535)" + (value == nullptr ? std::string() : ", not " + quoted(text));
        return false;
    }
    return true;
}

// A room's code (eight letters, as the server gave it) or "any".
bool takeRoomCode(const char* value, GameOptions& options, std::string& error)
{
    RoomCode code{};
    const std::string text = value == nullptr ? "" : value;
    // "any" is tested first and never reaches the parser; in that case the code stays zeroed and
    // is not used.
    if (text == "any" || parseRoomCode(text, code)) {
        // A real code is written out again from its parsed form, not copied from the argument, so
        // the rest of the program sees the one spelling that roomCodeText gives.
        options.roomCode = text == "any" ? text : roomCodeText(code);
        return true;
    }
    error = "--room takes a room's code of eight letters and digits, or any" +
            (value == nullptr ? std::string() : ", not " + quoted(text));
    return false;
}

// The action numbers that tie the table to the code: a row carries one, takeOption switches on it,
// and the combination checks ask the reader whether it was seen. The enum is unscoped, so its
// short names are visible in the whole namespace and a local variable of the same name hides them.
enum Option {
    seed,
    record,
    play,
    trace,
    lowCpu,
    hud,
    computer,
    host,
    join,
    keys,
    online,
    room,
    spectate,
    palette,
    markers,
    resultScreen,
    mute,
    noKeep,
    title,
};

// Each row gives the spelling, whether a value follows, whether the option may be repeated, and
// its action. A new option needs a row here, an enumerator, a case in takeOption and a line in
// gameUsage, and also a place in titleAlone if it chooses the game.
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
    {"--online", OptionValue::required, false, online},
    {"--room", OptionValue::required, false, room},
    {"--spectate", OptionValue::required, false, spectate},
    {"--palette", OptionValue::required, false, palette},
    {"--markers", OptionValue::none, false, markers},
    {"--result-screen", OptionValue::none, false, resultScreen},
    {"--mute", OptionValue::none, false, mute},
    {"--no-keep", OptionValue::none, false, noKeep},
    {"--title", OptionValue::none, false, title},
};

// Takes the option just read; false with error set when it is refused.
bool takeOption(const OptionReader& reader, GameOptions& options, std::string& error)
{
    // Null when no value was given, even for an option that requires one, because the parsing loop
    // passes missing values on to here. Each case that uses the value has to allow for that.
    const char* const value = reader.value();
    uint64_t number = 0;
    switch (static_cast<Option>(reader.action())) {
        case seed:
            if (!takeWholeNumber(reader.argument(), value, 0, std::numeric_limits<uint32_t>::max(), number, error))
                return false;
            // The upper bound above is the largest uint32_t, so the cast keeps the number whole.
            // Storing it also makes the optional non-empty, so "--seed 0" differs from no seed at
            // all.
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
            // With "--computer 1 --computer 2" this runs twice on the same options.computer, once
            // for each side.
            if (value != nullptr)
                return addComputerSide(value, options.computer, error);
            error = "--computer needs a value: 1, 2 or both";
            return false;
        case host:
            options.role = OnlineRole::host;
            // No port is fine here: options.port then keeps its default from GameOptions.
            if (value == nullptr || takePort(value, options.port))
                return true;
            error = "--host takes a port from 1 to 65535, not " + quoted(value);
            return false;
        case join:
            options.role = OnlineRole::join;
            return takeAddress(reader.argument(), value, options, error);
        case online:
        case spectate:
            // The two options share everything but the role: one takes a seat in a room, the other
            // watches it.
            options.role = reader.action() == online ? OnlineRole::server : OnlineRole::spectate;
            // Must come before takeAddress, which overwrites the port only when the text names
            // one. "example" keeps the server default and "example:5000" ends with 5000; in the
            // other order the default would replace the 5000.
            options.port = defaultServerPort;
            return takeAddress(reader.argument(), value, options, error);
        case room:
            return takeRoomCode(value, options, error);
        case palette:
            // Null stands both for a missing value and for an unknown name, and either is refused.
            // So after a successful parse a null palette means that --palette was not given.
            options.palette = value == nullptr ? nullptr : findPalette(value);
            if (options.palette != nullptr)
                return true;
            error = "--palette takes one of " + paletteNames() + (value == nullptr ? "" : ", not " + quoted(value));
            return false;
        case markers:
            options.markers = true;
            return true;
        case resultScreen:
            options.resultScreen = true;
            return true;
        case mute:
            options.mute = true;
            return true;
        case noKeep:
            // The one switch that turns something off: keepMatches starts out true.
            options.keepMatches = false;
            return true;
        case title:
            options.title = true;
            return true;
    }
    // Every enumerator has a case that returns, so this is reached only by an action number
    // outside the enum.
    return true;
}

// The title screen starts each game as it is chosen: only what shows every game may come with it.
bool titleAlone(const OptionReader& reader, std::string& error)
{
    if (!reader.seen(title))
        return true;
    // The options that choose or feed a particular game. When several are given, the first in this
    // list is named, not the first typed: "--title --play FILE --seed 1" complains about --seed.
    for (const auto& [option, name] :
         {std::pair{seed, "--seed"}, std::pair{record, "--record"}, std::pair{play, "--play"},
          std::pair{trace, "--trace"}, std::pair{computer, "--computer"}, std::pair{host, "--host"},
          std::pair{join, "--join"}, std::pair{keys, "--keys"}, std::pair{online, "--online"},
          std::pair{room, "--room"}, std::pair{spectate, "--spectate"}}) {
        if (reader.seen(option)) {
            error = std::string("--title and ") + name + " cannot be used together: the title screen chooses the game";
            return false;
        }
    }
    return true;
}

// The options given together make sense together.
bool checkCombination(const OptionReader& reader, const GameOptions& options, std::string& error)
{
    // Hides the enumerator of the same name for the rest of this function, which is why the list
    // below has to write Option::online.
    const bool online = options.role != OnlineRole::none;
    // Used only in the refusals of a network game. By then more than one way of playing has been
    // ruled out, so the one found is the one given, and the last alternative can only be --online.
    const std::string role = reader.seen(host)       ? "--host"
                             : reader.seen(join)     ? "--join"
                             : reader.seen(spectate) ? "--spectate"
                                                     : "--online";
    // The ways of playing over the network given together, named in the refusal.
    std::string ways;
    int wayCount = 0;
    // Counted from what was seen, because options.role holds only the last of them: "--host --join
    // example" leaves the role at join. The names follow this list's order, giving "--host and
    // --join".
    for (const auto& [way, name] : {std::pair{host, "--host"}, std::pair{join, "--join"},
                                    std::pair{Option::online, "--online"}, std::pair{spectate, "--spectate"}}) {
        if (reader.seen(way)) {
            ways += (ways.empty() ? "" : " and ") + std::string(name);
            ++wayCount;
        }
    }
    // The first rule that fails supplies the message, so the order matters. The count comes first
    // because the later rules rely on a single role. The --title rule comes last, so "--title
    // --keys FILE" is refused for lacking a network game, not for the title screen.
    if (wayCount > 1)
        error = ways + " cannot be used together";
    else if (reader.seen(room) && options.role != OnlineRole::server && options.role != OnlineRole::spectate)
        error = "--room names a room on a server: it needs --online or --spectate";
    else if (reader.seen(spectate) && (!reader.seen(room) || options.roomCode == "any"))
        error = "--spectate needs the --room CODE of the match to watch";
    else if (reader.seen(spectate) && (reader.seen(keys) || reader.seen(seed)))
        error = std::string("--spectate and ") + (reader.seen(keys) ? "--keys" : "--seed") + " cannot be used together";
    else if (reader.seen(record) && reader.seen(play))
        error = "--record and --play cannot be used together";
    else if (reader.seen(play) && options.computer.any())
        error = "--computer and --play cannot be used together: a recording holds every key";
    else if (online && reader.seen(play))
        error = role + " and --play cannot be used together";
    else if (reader.seen(keys) && !online)
        error = "--keys plays the local player of a network game: it needs --host, --join or --online";
    else if (online && options.computer.any())
        error = role + " and --computer cannot be used together";
    else if (online && reader.seen(resultScreen))
        error = role + " and --result-screen cannot be used together";
    else if (!titleAlone(reader, error))
        return false;
    else
        return true;
    // Reached from each branch that set its own message; titleAlone has already written its
    // message when it fails.
    return false;
}

}  // namespace

GameCommand parseGameOptions(int argc, const char* const* argv, GameOptions& options, std::string& error)
{
    // Starts from the defaults, so nothing the caller had in options survives, and an option left
    // out can be told by its default.
    options = GameOptions{};
    OptionReader reader(argc, argv, gameOptionTable);
    // Declared outside the loop because the result that ends the loop decides the answer below.
    OptionRead read = reader.next();
    // A missing value reaches the option's own words for what it takes.
    for (; read == OptionRead::option || read == OptionRead::missingValue; read = reader.next()) {
        // Stops at the first bad option, so a --help further along is not reached.
        if (!takeOption(reader, options, error))
            return GameCommand::refuse;
    }
    // Returned before any combination check: "--record a --play b --help" prints the help although
    // the first two exclude each other.
    if (read == OptionRead::help || read == OptionRead::version)
        return read == OptionRead::help ? GameCommand::showHelp : GameCommand::showVersion;
    if (read == OptionRead::unknown)
        error = "unknown option " + quoted(reader.argument()) + " (see ringmote --help)";
    else if (read == OptionRead::repeated)
        error = reader.argument() + " given twice";
    // The combinations are checked only after a clean end of the arguments, so the message for an
    // unknown or repeated option is not overwritten by one about options read before it.
    return read == OptionRead::end && checkCombination(reader, options, error) ? GameCommand::play
                                                                               : GameCommand::refuse;
}

// The whole help text as one literal, joined from adjacent strings. Nothing here is derived from
// the option table or the port constants: the ports stand as plain digits, so a changed default or
// option has to be changed here by hand as well.
std::string gameUsage()
{
    return "Usage: ringmote [--seed N] [--record FILE | --play FILE] [--trace FILE]\n"
           "                [--low-cpu] [--hud] [--computer 1|2|both[:LEVEL]]...\n"
           "                [--palette NAME] [--markers] [--result-screen] [--mute]\n"
           "                [--no-keep]\n"
           "       ringmote --title [--low-cpu] [--hud] [--palette NAME] [--markers]\n"
           "                [--result-screen] [--mute] [--no-keep]\n"
           "       ringmote --host [PORT] | --join HOST[:PORT]  [--keys FILE] [--seed N]\n"
           "                [--record FILE] [--trace FILE] [--low-cpu] [--hud]\n"
           "                [--palette NAME] [--markers]\n"
           "       ringmote --online SERVER[:PORT] [--room CODE|any] [--keys FILE]\n"
           "                [--seed N] [--record FILE] [--trace FILE] [--low-cpu] [--hud]\n"
           "                [--palette NAME] [--markers]\n"
           "       ringmote --spectate SERVER[:PORT] --room CODE\n"
           "                [--record FILE] [--trace FILE] [--low-cpu] [--hud]\n"
           "                [--palette NAME] [--markers]\n"
           "       ringmote --help | --version\n"
           "\n"
           "A two-player arcade game for one keyboard, one key each.\n"
           "\n"
           "Keys:\n"
           "  1          the first player's key (red, on the left)\n"
           "  Return     the second player's key (green, on the right)\n"
           "  Space      with --computer 2, the first player's key too\n"
           "  Escape     end the program; in a game from the title screen, go back to it\n"
           "  H          show or hide the status overlay\n"
           "  M          mute the sound and back\n"
           "  P          pause and play on (losing the window's focus pauses too)\n"
           "  F11        fullscreen and back; so does Alt+Return\n"
           "Closing the window ends the current match and starts a new one. Online,\n"
           "Space, 1 and Return alike are your key, and nothing pauses. The settings,\n"
           "which the title screen changes, may give the players other keys.\n"
           "\n"
           "Options:\n"
           "  --seed N              start the random generator from N, not the clock\n"
           "  --record FILE         write a recording of this run to FILE\n"
           "  --play FILE           watch a recording; Space, arrows and Home control it\n"
           "  --trace FILE          write the trace line of every frame to FILE\n"
           "  --low-cpu             sleep through most of each frame's wait\n"
           "  --hud                 show the status overlay from the start\n"
           "  --computer P[:LEVEL]  the computer plays P (1, 2 or both) at easy/normal/hard\n"
           "  --host [PORT]         wait for a player on UDP port PORT (default 24642)\n"
           "  --join HOST[:PORT]    join the game waiting at HOST, as the second player\n"
           "  --online SERVER[:PORT]  make a room on a server of rooms (port 24643) and\n"
           "                        print its code and link; with --room, join that room\n"
           "  --room CODE|any       the room to join or watch; any: whoever comes next\n"
           "  --spectate SERVER[:PORT]  watch the match of --room CODE from its start\n"
           "  --keys FILE           online: play your side from a key script\n"
           "  --palette NAME        show the players in classic or colour-blind colours\n"
           "  --markers             ring each head and tag it with the player's number\n"
           "  --result-screen       name the winner; a new press after 2 s starts the next\n"
           "  --mute                start with the sound muted (M turns it on)\n"
           "  --no-keep             keep no recording of this game among the kept matches\n"
           "  --title               start at the title screen: every game, the settings\n"
           "  --help                print this help and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Exit status: 0 after Escape (online, also after Escape or closing the window\n"
           "while waiting for the other player); 2 when the game refuses to start (a bad\n"
           "option, a file that cannot be read or created, a port that cannot be opened,\n"
           "versions that differ from the other game's or the server's); 1 when it fails\n"
           "(SDL, the display, a file being written, the network: no answer, a room full,\n"
           "wrong or expired, the other player or the server gone); 130, 143 or 129 after\n"
           "Ctrl-C, kill or a closed terminal while recording or online. One line on\n"
           "standard error says why.\n"
           "\n"
           "See ringmote(6) for the full reference: man 6 ringmote\n";
}
