// What the title screen's choices start: the game of the same options on the
// command line, with the settings and the title screen's own options applied,
// and what was typed checked as the command line checks it.
#include "desktop/title_games.h"

#include "desktop/play_game.h"
#include "io/refusal.h"
#include "support/one_line.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Every field is filled whatever the action, so the cases also show that fields of other actions
// are left out: twoPlayers carries a room, a port and a path, yet must give no arguments.
TitleChoice choiceOf(TitleAction action)
{
    TitleChoice choice;
    choice.action = action;
    choice.level = ComputerLevel::hard;
    // Players count from 0 here but from 1 on the command line. A person at 1 leaves index 0 to
    // the computer, hence "1:hard" below.
    choice.personPlays = 1;
    choice.server = "rooms.example:9000";
    choice.room = "7K3M9QXZ";
    choice.port = "5000";
    choice.address = "192.0.2.7";
    choice.keptPath = "/kept/2026-01-01-000000.rec";
    return choice;
}

TEST(TitleGames, EachChoiceIsTheGameOfItsOptions)
{
    const struct {
        TitleAction action;
        std::vector<std::string> arguments;
        OnlineRole role;
    } cases[] = {
        {TitleAction::twoPlayers, {}, OnlineRole::none},
        {TitleAction::againstComputer, {"--computer", "1:hard"}, OnlineRole::none},
        {TitleAction::makeRoom, {"--online", "rooms.example:9000"}, OnlineRole::server},
        {TitleAction::joinRoom, {"--online", "rooms.example:9000", "--room", "7K3M9QXZ"}, OnlineRole::server},
        {TitleAction::playAnyone, {"--online", "rooms.example:9000", "--room", "any"}, OnlineRole::server},
        {TitleAction::watchRoom, {"--spectate", "rooms.example:9000", "--room", "7K3M9QXZ"}, OnlineRole::spectate},
        {TitleAction::hostGame, {"--host", "5000"}, OnlineRole::host},
        {TitleAction::joinGame, {"--join", "192.0.2.7"}, OnlineRole::join},
        {TitleAction::watchKept, {"--play", "/kept/2026-01-01-000000.rec"}, OnlineRole::none},
    };
    // Palette and lowCpu are each set on one side only, so finding both in the game proves that
    // both sources reach it.
    Settings settings;
    settings.palette = &colourBlindPalette();
    GameOptions started;
    started.lowCpu = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const TitleChoice choice = choiceOf(c.action);
        EXPECT_EQ(titleGameArguments(choice), c.arguments);
        GameOptions game;
        std::string error;
        // A failure here ends the whole test, because the checks that follow read a game that was
        // never filled in.
        ASSERT_TRUE(titleGameOptions(choice, settings, started, game, error)) << error;
        EXPECT_EQ(game.role, c.role);
        EXPECT_TRUE(game.lowCpu);
        EXPECT_TRUE(game.keepMatches);
        EXPECT_EQ(game.palette, &colourBlindPalette());
        // Markers are on from the title screen, and the result screen for the games that show it.
        EXPECT_TRUE(game.markers);
        // True for twoPlayers, againstComputer and watchKept, the three cases without an online
        // role.
        EXPECT_EQ(game.resultScreen, c.role == OnlineRole::none);
    }
    // The table compares only the argument text, so the computer's side and level are checked
    // apart, on the parsed options.
    GameOptions game;
    std::string error;
    ASSERT_TRUE(titleGameOptions(choiceOf(TitleAction::againstComputer), settings, started, game, error));
    EXPECT_TRUE(game.computer.plays[0]);  // the person plays the second player
    EXPECT_FALSE(game.computer.plays[1]);
    EXPECT_EQ(game.computer.level[0], ComputerLevel::hard);
}

TEST(TitleGames, TheSettingsAndTheTitleScreensOptionsApplyTheOptionsWinning)
{
    // Keeping needs both sides to agree: true with false gives false in either order. Markers need
    // only one: false with true gives true. A null palette option means none was given, and the
    // settings' palette stands.
    const struct {
        bool keepSetting, keepOption;
        bool markersSetting, markersOption;
        const Palette* paletteOption;
        bool keeps, marks;
        const Palette* palette;
    } cases[] = {
        {true, true, true, false, nullptr, true, true, &classicPalette()},
        {false, true, false, false, nullptr, false, false, &classicPalette()},
        {true, false, false, true, &colourBlindPalette(), false, true, &colourBlindPalette()},
    };
    for (const auto& c : cases) {
        Settings settings;
        // Only the first key is changed, so the check on the second also shows that it keeps its
        // default.
        settings.firstKey = 'a';
        settings.keepMatches = c.keepSetting;
        settings.markers = c.markersSetting;
        GameOptions started;
        started.keepMatches = c.keepOption;
        started.markers = c.markersOption;
        started.palette = c.paletteOption;
        GameOptions game;
        std::string error;
        ASSERT_TRUE(titleGameOptions(choiceOf(TitleAction::twoPlayers), settings, started, game, error));
        EXPECT_EQ(game.keepMatches, c.keeps);
        EXPECT_EQ(game.markers, c.marks);
        EXPECT_EQ(game.palette, c.palette);
        EXPECT_EQ(game.firstKey, 'a');  // the players' keys are the settings' always
        EXPECT_EQ(game.secondKey, keyReturn);
    }
}

TEST(TitleGames, WhatWasTypedIsCheckedAsTheCommandLineChecksIt)
{
    // Each row spoils one value: a room code ending in U where the good one ends in Z, port 0, a
    // port above 65535, and an IPv6 address.
    const struct {
        TitleAction action;
        std::string server, room, port, address;
        std::string named;
    } bads[] = {
        {TitleAction::joinRoom, "rooms.example", "7K3M9QXU", "", "", "--room takes a room's code"},
        {TitleAction::makeRoom, "rooms.example:0", "", "", "", "'rooms.example:0'"},
        {TitleAction::hostGame, "", "", "70000", "", "--host takes a port"},
        {TitleAction::joinGame, "", "", "", "::1", "IPv6"},
    };
    for (const auto& bad : bads) {
        SCOPED_TRACE(bad.named);
        // All four typed fields are overwritten, even with empty text, so no good value from
        // choiceOf can hide a bad one.
        TitleChoice choice = choiceOf(bad.action);
        choice.server = bad.server;
        choice.room = bad.room;
        choice.port = bad.port;
        choice.address = bad.address;
        GameOptions game;
        std::string error;
        EXPECT_FALSE(titleGameOptions(choice, Settings{}, GameOptions{}, game, error));
        EXPECT_TRUE(isOneLine(error)) << error;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(error.rfind("cannot start that game: ", 0), 0u) << error;
        EXPECT_NE(error.find(bad.named), std::string::npos) << error;
    }
}

TEST(TitleGames, AKeptMatchThatCannotBeWatchedIsRefusedAndTheProgramGoesOn)
{
    // The first text breaks on its fourth line, which the message must point to; the second is
    // well formed but has no seed line.
    const struct {
        std::string text;
        std::string named;
    } bads[] = {
        {"# ringmote recording\n# seed 5\n10 1\nnot a line of keys\n# frames 40\n", ":4:"},
        {"# ringmote recording\n10 1\n# frames 40\n", "names no seed"},
    };
    SoundOutput sound("ringmote");
    for (const auto& bad : bads) {
        SCOPED_TRACE(bad.named);
        ScratchFile kept;
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before playGame reads it.
        std::ofstream(kept.path) << bad.text;
        TitleChoice choice = choiceOf(TitleAction::watchKept);
        choice.keptPath = kept.path;
        GameOptions game;
        std::string error;
        // Making the options succeeds even for these files; their contents are refused only once
        // playGame runs.
        ASSERT_TRUE(titleGameOptions(choice, Settings{}, GameOptions{}, game, error)) << error;
        // Only one capture of stderr may be open at a time. The check before it is collected does
        // not leave the test on failure, so the next case can start its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(playGame(game, sound), exitRefused);
        const std::string said = testing::internal::GetCapturedStderr();
        // Comparing the whole output shows that the refusal is printed once and nothing else is.
        EXPECT_EQ(said, "ringmote: " + lastReportedLine() + "\n");
        EXPECT_TRUE(isOneLine(lastReportedLine())) << said;
        EXPECT_NE(said.find(bad.named), std::string::npos) << said;
    }
}

TEST(TitleGames, AKeptMatchNamesItsMode)
{
    // A side without a level counts as normal. Two sides given together name their level once,
    // while differing levels are both named, the first player's first.
    const struct {
        std::vector<std::string> computer;
        std::string mode;
    } cases[] = {
        {{}, "two-players"},
        {{"2:hard"}, "computer-2-hard"},
        {{"1"}, "computer-1-normal"},
        {{"both:easy"}, "computer-both-easy"},
        {{"1:easy", "2:hard"}, "computer-both-easy-hard"},
    };
    for (const auto& c : cases) {
        // Made afresh for each case, since the values add up in it: "1:easy" and then "2:hard"
        // fill both sides.
        ComputerSides sides;
        std::string error;
        for (const std::string& value : c.computer)
            ASSERT_TRUE(addComputerSide(value, sides, error)) << error;
        EXPECT_EQ(keptModeOf(sides), c.mode);
    }
}

}  // namespace
