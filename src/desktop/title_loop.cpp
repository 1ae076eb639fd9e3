#include "desktop/title_loop.h"

#include "computer/computer_input.h"
#include "desktop/play_game.h"
#include "desktop/title_games.h"
#include "desktop/title_overlay.h"
#include "hud/result_screen.h"
#include "hud/status_hud.h"
#include "io/refusal.h"
#include "kept/kept_matches.h"
#include "loop/game_loop.h"
#include "netgame/online_options.h"
#include "platform/exit_guard.h"
#include "platform/sdl/live_platform.h"
#include "platform/stop_signals.h"
#include "platform/video.h"

#include <ctime>

namespace {

// The attract mode with the menu over it, until a choice is made.
TitleChoice showTitle(TitleMenu& menu, const GameOptions& started, SettingsStore& store, SoundOutput& sound)
{
    const uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    startUp(seed, stdout);
    setCaption("Ringmote");  // watching a match named its frames there
    const Platform live = livePlatform(started.lowCpu);
    TitleOverlay title(live, menu, store, sound);
    const ComputerSides both{.plays = {true, true}, .level = {ComputerLevel::normal, ComputerLevel::normal}};
    ComputerInput computer(title.platform(), both, seed);
    ResultScreen result;
    ResultScreenInput resultInput(computer.platform(), result);
    const bool results = started.resultScreen || menu.settings().resultScreen;
    StatusHud hud(results ? resultInput.platform() : computer.platform(), started.hud, nullptr);
    if (results) {
        ResultWords words;
        words.name[0] = words.name[1] = "COMPUTER";
        words.nextMatch = "THE NEXT MATCH STARTS BY ITSELF";
        hud.showResults(words, &result);
    }
    title.showOn(hud);
    GameState game;
    runMatches(game, hud.platform());
    expectExit();
    return title.choice();
}

}  // namespace

int runTitleScreen(const GameOptions& started, const LoadedSettings& loaded, SoundOutput& sound)
{
    // A stop signal ends the game under way on a whole frame, its match kept, then the program.
    catchStopSignals();
    TitleMenu menu(loaded.settings);
    menu.setField(TitleItem::portField, std::to_string(defaultOnlinePort));
    menu.setMessage(loaded.problem);
    // A file there that could not be used: replaced only when the player changes a setting, and kept aside.
    SettingsStore store{settingsPath(), !loaded.problem.empty(), started.palette};
    for (;;) {
        menu.setKeptMatches(listKeptMatches(keptMatchesFolder()));
        const TitleChoice choice = showTitle(menu, started, store, sound);
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        if (choice.action == TitleAction::quit)
            return 0;
        GameOptions game;
        std::string error;
        if (!titleGameOptions(choice, menu.settings(), started, game, error)) {
            menu.setMessage(error);
            continue;
        }
        const bool mutedBefore = sound.muted();
        const int status = playGame(game, sound);
        // M in the game turned the sound off or on: the settings keep it, saved as the menu shows again.
        if (sound.muted() != mutedBefore)
            menu.keepSound(!sound.muted());
        if (caughtStopSignal() != 0)
            return status != 0 ? status : 128 + caughtStopSignal();
        if (status != 0)
            menu.setMessage("that game ended: " + lastReportedLine());
    }
}
