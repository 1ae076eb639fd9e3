/*
 * Feeds whole command lines to parseGameOptions and checks the command, the options or the refusal
 * message that comes back. Command lines go through parse, which puts a program name before the
 * arguments and returns a newly made Parsed, so each one starts from the default options. Several
 * tests are tables whose rows pair the arguments with the expected outcome, with a scoped trace
 * that prints the arguments when a row fails. An accepted line gives GameCommand::play and its
 * options; a refused one gives GameCommand::refuse and a one-line message. The help text is
 * checked directly, without parsing.
 */
#include "desktop/game_options.h"
#include "online/room_protocol.h"

#include "support/one_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one call of the parser leaves behind: its return value and the two objects it fills. The
// error is also printed when a line that should be accepted is refused, so the failure shows the
// parser's reason.
struct Parsed {
    GameCommand command;
    GameOptions options;
    std::string error;
};

// Takes the arguments without the program name, which it adds itself at index 0, as main would
// receive it.
Parsed parse(const std::vector<std::string>& args)
{
    std::vector<const char*> argv = {"ringmote"};
    // The pointers borrow the strings in args, which outlive the call. The array gets no closing
    // null pointer, so the parser has to go by the count.
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    Parsed result;
    // The data pointer is taken only after the last push_back, as growing the vector may move its
    // storage. The count includes the program name: for "--seed", "0" it is 3.
    result.command = parseGameOptions(static_cast<int>(argv.size()), argv.data(), result.options, result.error);
    return result;
}

// One accepted line and its expected options. The rows are filled by position, so the order of
// these members is the order of the values in the table.
struct Good {
    std::vector<std::string> args;
    // Empty when no seed was given, which must stay distinct from a given seed of 0.
    std::optional<uint32_t> seed;
    std::string record, play, trace;
    bool lowCpu;
    // Defaulted so that rows which leave it out expect the display to be off.
    bool hud = false;
};

TEST(GameOptions, AcceptsEachOptionOnceInAnyOrder)
{
    // The edge rows: 4294967295 is the largest 32-bit seed, leading zeros are accepted ("007" is
    // 7), and a file name with a dash and a space passes when a directory comes before the dash.
    const std::vector<Good> goods = {
        {{}, std::nullopt, "", "", "", false},
        {{"--seed", "0"}, 0u, "", "", "", false},
        {{"--seed", "4294967295", "--low-cpu"}, 4294967295u, "", "", "", true},
        {{"--record", "a.rec", "--trace", "a.trace", "--seed", "12"}, 12u, "a.rec", "", "a.trace", false},
        {{"--low-cpu", "--play", "dir/a.rec", "--trace", "t"}, std::nullopt, "", "dir/a.rec", "t", true},
        {{"--play", "a.rec", "--seed", "007"}, 7u, "", "a.rec", "", false},
        {{"--record", "./-odd name"}, std::nullopt, "./-odd name", "", "", false},
        {{"--hud"}, std::nullopt, "", "", "", false, true},
        {{"--play", "a.rec", "--hud", "--low-cpu"}, std::nullopt, "", "a.rec", "", true, true},
        {{"--hud", "--record", "a.rec"}, std::nullopt, "a.rec", "", "", false, true},
    };
    for (const Good& good : goods) {
        SCOPED_TRACE(::testing::PrintToString(good.args));
        const Parsed p = parse(good.args);
        // A refused line ends the test here, since its options would say nothing useful; the
        // checks below carry on after a failure, so one run shows all the options that differ in a
        // row.
        ASSERT_EQ(p.command, GameCommand::play) << p.error;
        EXPECT_EQ(p.options.seed, good.seed);
        EXPECT_EQ(p.options.recordPath, good.record);
        EXPECT_EQ(p.options.playPath, good.play);
        EXPECT_EQ(p.options.tracePath, good.trace);
        EXPECT_EQ(p.options.lowCpu, good.lowCpu);
        EXPECT_EQ(p.options.hud, good.hud);
    }
}

TEST(GameOptions, NetworkGamesTakeARoleAPortAndAKeyScript)
{
    // The port of --host may be left out, and an option that follows, such as --low-cpu, must not
    // be taken for it. In room codes, look-alike letters become digits as well: "o0il1abc" turns o
    // into 0 and both i and l into 1, giving "00111ABC". The word "any" is no code and stays in
    // small letters.
    const struct {
        std::vector<std::string> args;
        OnlineRole role;
        // Also holds the server's name for --online and --spectate; empty for a host, which
        // connects to nobody by name.
        std::string joinHost;
        uint16_t port;
        std::string keys;
        std::string room = "";
    } cases[] = {
        {{"--host"}, OnlineRole::host, "", defaultOnlinePort, ""},
        {{"--host", "--low-cpu"}, OnlineRole::host, "", defaultOnlinePort, ""},
        {{"--host", "5000", "--keys", "a.keys"}, OnlineRole::host, "", 5000, "a.keys"},
        {{"--join", "192.0.2.7"}, OnlineRole::join, "192.0.2.7", defaultOnlinePort, ""},
        {{"--seed", "3", "--join", "my-host.example:65535", "--record", "r"},
         OnlineRole::join,
         "my-host.example",
         65535,
         ""},
        // Through a server of rooms: its own port unless told another; codes as typed, written in capitals.
        {{"--online", "rooms.example"}, OnlineRole::server, "rooms.example", defaultServerPort, ""},
        {{"--online", "rooms.example:9", "--room", "7k3m9qxz", "--keys", "k"}, OnlineRole::server, "rooms.example", 9, "k", "7K3M9QXZ"},
        {{"--online", "192.0.2.7", "--room", "any"}, OnlineRole::server, "192.0.2.7", defaultServerPort, "", "any"},
        {{"--room", "o0il1abc", "--spectate", "192.0.2.7"}, OnlineRole::spectate, "192.0.2.7", defaultServerPort, "", "00111ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Parsed p = parse(c.args);
        ASSERT_EQ(p.command, GameCommand::play) << p.error;
        EXPECT_EQ(p.options.role, c.role);
        EXPECT_EQ(p.options.joinHost, c.joinHost);
        EXPECT_EQ(p.options.port, c.port);
        EXPECT_EQ(p.options.keysPath, c.keys);
        EXPECT_EQ(p.options.roomCode, c.room);
    }
}

// Arguments are taken from left to right, and the first that settles the outcome wins. After
// "--seed 1 --help" the unknown "--bogus" no longer matters, but "--bogus" ahead of "--help" is
// refused.
TEST(GameOptions, HelpAndVersionActWhereTheyStand)
{
    EXPECT_EQ(parse({"--help"}).command, GameCommand::showHelp);
    EXPECT_EQ(parse({"--version"}).command, GameCommand::showVersion);
    EXPECT_EQ(parse({"--seed", "1", "--help", "--bogus"}).command, GameCommand::showHelp);
    EXPECT_EQ(parse({"--version", "--help"}).command, GameCommand::showVersion);
    EXPECT_EQ(parse({"--bogus", "--help"}).command, GameCommand::refuse);
}

TEST(GameOptions, RefusesBadLinesWithOneLineNamingTheFault)
{
    // Each row pairs a line with a fragment its message must contain, so the rest of the wording
    // may change freely. An excluded pair is named in a fixed order: "--play b --low-cpu --record
    // a" still reports "--record and --play". An option where a file name belongs is refused, not
    // used as the name. Control characters must come back as visible escapes, or the newline in
    // that row would split the message and the escape sequence would reach the terminal.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bads = {
        {{"--fast"}, "--fast"},
        {{"play"}, "play"},
        {{"-h"}, "-h"},
        {{"--seed=1"}, "--seed=1"},
        {{"--low-cpu=1"}, "--low-cpu=1"},
        {{"--seed"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "-1"}, "-1"},
        {{"--seed", "4294967296"}, "4294967296"},
        {{"--seed", "0x10"}, "0x10"},
        {{"--seed", "1", "--seed", "1"}, "--seed given twice"},
        {{"--low-cpu", "--low-cpu"}, "--low-cpu given twice"},
        {{"--hud", "--hud"}, "--hud given twice"},
        {{"--hud=1"}, "--hud=1"},
        {{"--record", "--hud"}, "--hud"},
        {{"--record"}, "--record needs a file name"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--record", "--low-cpu"}, "--low-cpu"},
        {{"--play"}, "--play needs a file name"},
        {{"--trace"}, "--trace needs a file name"},
        {{"--trace", "a", "--trace", "b"}, "--trace given twice"},
        {{"--record", "a", "--record", "b"}, "--record given twice"},
        {{"--play", "a", "--play", "a"}, "--play given twice"},
        {{"--record", "a", "--play", "b"}, "--record and --play"},
        {{"--play", "b", "--low-cpu", "--record", "a"}, "--record and --play"},
        {{"--seed", "1", "\x1b[2J\n"}, "\\x1b[2J\\x0a"},
        {{"--computer"}, "--computer needs a value"},
        {{"--computer", "3"}, "not '3'"},
        {{"--computer", "2:expert"}, "not 'expert'"},
        {{"--computer", "2", "--computer", "both"}, "player 2 twice"},
        {{"--computer", "1", "--play", "a.rec"}, "--computer and --play"},
        {{"--host", "0"}, "--host takes a port"},
        {{"--host", "65536"}, "65536"},
        {{"--host", "somewhere"}, "somewhere"},
        {{"--join"}, "--join takes HOST"},
        {{"--join", "a:"}, "'a:'"},
        {{"--join", ":24642"}, "':24642'"},
        {{"--join", "a:99999"}, "a:99999"},
        {{"--join", "::1"}, "IPv6 addresses such as '::1' are not supported"},
        {{"--join", "[::1]:24642"}, "'[::1]:24642' are not supported"},
        {{"--join", "--host"}, "--join takes HOST"},
        {{"--host", "--join", "a"}, "--host and --join"},
        {{"--host", "--host"}, "--host given twice"},
        {{"--join", "a", "--play", "r"}, "--join and --play"},
        {{"--play", "r", "--host"}, "--host and --play"},
        {{"--keys", "k"}, "--keys plays the local player"},
        {{"--host", "--keys"}, "--keys needs a file name"},
        {{"--host", "--computer", "2"}, "--host and --computer"},
        {{"--online", "a", "--spectate", "a", "--room", "7K3M9QXZ"}, "--online and --spectate"},
        {{"--online", "a:0"}, "--online takes SERVER"},
        {{"--spectate", "a"}, "--spectate needs the --room"},
        {{"--spectate", "a", "--room", "any"}, "--spectate needs the --room"},
        {{"--spectate", "a", "--room", "7K3M9QXZ", "--keys", "k"}, "--spectate and --keys"},
        {{"--room", "7K3M9QXZ"}, "--room names a room on a server"},
        {{"--online", "a", "--room", "7K3M9QXU"}, "--room takes a room's code"},
        {{"--online", "a", "--room", "7K3M9"}, "'7K3M9'"},
        {{"--join", "a", "--room", "7K3M9QXZ"}, "--room names a room on a server"},
        {{"--palette"}, "--palette takes one of classic, colour-blind"},
        {{"--palette", "deuteranope"}, "not 'deuteranope'"},
        {{"--palette", "classic", "--palette", "classic"}, "--palette given twice"},
        {{"--markers", "--markers"}, "--markers given twice"},
        {{"--join", "a", "--result-screen"}, "--join and --result-screen"},
        {{"--no-keep", "--no-keep"}, "--no-keep given twice"},
        {{"--title", "--record", "a.rec"}, "--title and --record cannot be used together"},
        {{"--play", "a.rec", "--title"}, "--title and --play"},
        {{"--title", "--computer", "2"}, "--title and --computer"},
        {{"--title", "--seed", "3"}, "--title and --seed"},
        {{"--title", "--online", "a"}, "--title and --online"},
    };
    for (const auto& [args, named] : bads) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Parsed p = parse(args);
        // Not an ASSERT, so the message is still checked and the remaining rows still run after a
        // failure.
        EXPECT_EQ(p.command, GameCommand::refuse);
        EXPECT_TRUE(isOneLine(p.error)) << p.error;
        EXPECT_NE(p.error.find(named), std::string::npos) << p.error;
    }
}

// The option may be repeated as long as the players differ: "2:easy" and then "1:hard" sets both,
// each at its own level, while "2" followed by "both" is among the refusals above.
TEST(GameOptions, ComputerPlaysOnePlayerOrBothAtALevel)
{
    struct Case {
        // The level is checked for both players, even one the computer does not play; that one is
        // expected to keep normal.
        std::vector<std::string> args;
        bool first, second;
        ComputerLevel firstLevel, secondLevel;
    };
    constexpr ComputerLevel normal = ComputerLevel::normal;
    const std::vector<Case> cases = {
        {{}, false, false, normal, normal},
        {{"--computer", "2"}, false, true, normal, normal},
        {{"--computer", "1:hard"}, true, false, ComputerLevel::hard, normal},
        {{"--computer", "both:easy"}, true, true, ComputerLevel::easy, ComputerLevel::easy},
        {{"--computer", "2:easy", "--seed", "3", "--computer", "1:hard"},
         true,
         true,
         ComputerLevel::hard,
         ComputerLevel::easy},
        {{"--computer", "2", "--record", "a.rec"}, false, true, normal, normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Parsed p = parse(c.args);
        ASSERT_EQ(p.command, GameCommand::play) << p.error;
        EXPECT_EQ(p.options.computer.plays[0], c.first);
        EXPECT_EQ(p.options.computer.plays[1], c.second);
        EXPECT_EQ(p.options.computer.level[0], c.firstLevel);
        EXPECT_EQ(p.options.computer.level[1], c.secondLevel);
    }
}

TEST(GameOptions, WhatIsShownOverThePicture)
{
    Parsed p = parse({"--palette", "colour-blind", "--markers", "--result-screen"});
    ASSERT_EQ(p.command, GameCommand::play) << p.error;
    // Compares addresses, not colours: the option must point at the very object
    // colourBlindPalette() returns, and an equal copy would fail.
    EXPECT_EQ(p.options.palette, &colourBlindPalette());
    EXPECT_TRUE(p.options.markers);
    EXPECT_TRUE(p.options.resultScreen);
    p = parse({});
    EXPECT_EQ(p.options.palette, nullptr);  // the settings' choice
    EXPECT_FALSE(p.options.markers || p.options.resultScreen);
    // Display options combine with replays and with each network role, and the spelling
    // "color-blind" is accepted too. Only acceptance is checked here. The result screen is absent
    // from these rows, as --join refuses it.
    for (const std::vector<std::string>& good : std::vector<std::vector<std::string>>{
             {"--play", "a.rec", "--palette", "color-blind"},
             {"--host", "--palette", "colour-blind", "--markers"},
             {"--join", "h", "--hud", "--markers"},
             {"--online", "s", "--hud", "--palette", "classic"},
             {"--spectate", "s", "--room", "7K3M9QXZ", "--hud", "--markers"},
         }) {
        SCOPED_TRACE(::testing::PrintToString(good));
        p = parse(good);
        EXPECT_EQ(p.command, GameCommand::play) << p.error;
    }
}

// Matches are kept unless --no-keep is given, with or without the title screen. The title screen
// goes together with display options and --low-cpu, but the refusals above bar it from --seed,
// --record, --play, --computer and --online.
TEST(GameOptions, TheTitleScreenAndKeepingMatches)
{
    Parsed p = parse({});
    EXPECT_TRUE(p.options.keepMatches);
    EXPECT_FALSE(p.options.title);
    p = parse({"--title", "--no-keep", "--low-cpu", "--palette", "colour-blind", "--hud", "--markers"});
    ASSERT_EQ(p.command, GameCommand::play) << p.error;
    EXPECT_TRUE(p.options.title);
    EXPECT_FALSE(p.options.keepMatches);
    p = parse({"--computer", "2", "--no-keep"});
    ASSERT_EQ(p.command, GameCommand::play) << p.error;
    EXPECT_FALSE(p.options.keepMatches);
}

TEST(GameOptions, HelpNamesEveryOptionAndTheKeys)
{
    // Searched as plain fragments. The space after the H and P keys matters: a bare letter would
    // already be found in HOST or PORT, and the check would pass without the key being described.
    const std::string usage = gameUsage();
    for (const char* named : {"--seed N",
                              "--record FILE",
                              "--play FILE",
                              "--trace FILE",
                              "--low-cpu",
                              "--hud",
                              "--computer",
                              "--help",
                              "--version",
                              "--host [PORT]",
                              "--join HOST[:PORT]",
                              "--keys FILE",
                              "24642",
                              "Space",
                              "Escape",
                              "H ",
                              "Return",
                              "Exit status",
                              "--palette NAME",
                              "--markers",
                              "--result-screen",
                              "P ",
                              "F11",
                              "Alt+Return",
                              "--no-keep",
                              "--title"})
        EXPECT_NE(usage.find(named), std::string::npos) << named;
    // Every line fits an 80-column terminal.
    size_t start = 0;
    // The step moves start past the newline just found before it searches for the next, so end -
    // start is the line's length in bytes without its newline. For "ab\ncd\n" the pairs are 0 and
    // 2, then 3 and 5, both of length 2. A line of exactly 80 passes.
    for (size_t end = usage.find('\n'); end != std::string::npos; end = usage.find('\n', start = end + 1))
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

}  // namespace
