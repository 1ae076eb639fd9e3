#include "desktop/play_game.h"

#include "computer/computer_input.h"
#include "core/frame_counter.h"
#include "core/keys.h"
#include "desktop/pause_gate.h"
#include "desktop/stop_signal_check.h"
#include "hud/result_screen.h"
#include "hud/status_hud.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "kept/kept_matches.h"
#include "kept/kept_recorder.h"
#include "loop/game_loop.h"
#include "netgame/online_game.h"
#include "netgame/watch_online.h"
#include "platform/exit_guard.h"
#include "platform/sdl/live_platform.h"
#include "platform/stop_signals.h"
#include "replay/key_script.h"
#include "replay/recorder.h"
#include "replay/run_outputs.h"
#include "replay/trace_log.h"
#include "settings/key_names.h"
#include "sound/sound_watch.h"
#include "watch/playback.h"

#include <ctime>

namespace {

// A game that cannot start says why in one line and hands back the status: the command line
// ends with it, and the title screen shows the line and stays.
int refuse(const std::string& why)
{
    reportLine("ringmote", why);
    return exitRefused;
}

// --seed, else the recording's, else the clock's; false with error set when a recording names none.
bool chooseSeed(const GameOptions& options, const KeyScript& recording, uint32_t& seed, std::string& error)
{
    if (!options.seed && !options.playPath.empty() && !recording.seed) {
        error = quoted(options.playPath) + " names no seed ('# seed N'): give one with --seed";
        return false;
    }
    seed = options.seed              ? *options.seed
           : options.playPath.empty() ? static_cast<uint32_t>(std::time(nullptr))
                                      : *recording.seed;
    return true;
}

// What the command line asks of a game over the network.
OnlineOptions onlineOptionsOf(const GameOptions& options, SoundOutput& soundCard)
{
    return OnlineOptions{
        .role = options.role,
        .joinHost = options.joinHost,
        .port = options.port,
        .roomCode = options.roomCode,
        .keysPath = options.keysPath,
        .seed = options.seed,
        .recordPath = options.recordPath,
        .tracePath = options.tracePath,
        .lowCpu = options.lowCpu,
        .hud = options.hud,
        .palette = options.palette,
        .markers = options.markers,
        .keepMatches = options.keepMatches,
        .sound = &soundCard,
    };
}

// The palette, the head markers and the result screen the options ask for.
void showOverThePicture(const GameOptions& options, StatusHud& hud, const ResultScreen& result)
{
    if (options.palette != nullptr)
        hud.setPalette(*options.palette);
    hud.showHeadMarkers(options.markers);
    if (!options.resultScreen)
        return;
    ResultWords words;
    for (int i = 0; i < playerCount; ++i)
        if (options.computer.plays[i])
            words.name[i] = "COMPUTER";
    const bool firstByHand = !options.computer.plays[0];
    const bool secondByHand = !options.computer.plays[1];
    // The keys as the settings name them: "1", "RETURN", "LEFT-SHIFT".
    const std::string first = shownKeyName(options.firstKey);
    const std::string second = shownKeyName(options.secondKey);
    const std::string space = options.firstKey == keySpace ? "" : " OR SPACE";
    words.nextMatch = firstByHand && secondByHand ? "PRESS " + first + " OR " + second + " FOR THE NEXT MATCH"
                      : firstByHand               ? "PRESS " + first + space + " FOR THE NEXT MATCH"
                      : secondByHand              ? "PRESS " + second + " FOR THE NEXT MATCH"
                                                  : "THE NEXT MATCH STARTS BY ITSELF";
    hud.showResults(words, options.playPath.empty() ? &result : nullptr);
}

const char* levelWord(ComputerLevel level)
{
    return level == ComputerLevel::easy ? "easy" : level == ComputerLevel::normal ? "normal" : "hard";
}

}  // namespace

std::string keptModeOf(const ComputerSides& sides)
{
    if (!sides.any())
        return "two-players";
    if (!sides.plays[0] || !sides.plays[1]) {
        const int player = sides.plays[0] ? 0 : 1;
        return "computer-" + std::to_string(player + 1) + "-" + levelWord(sides.level[player]);
    }
    const std::string first = levelWord(sides.level[0]);
    const std::string second = levelWord(sides.level[1]);
    return "computer-both-" + (first == second ? first : first + "-" + second);
}

int playGame(const GameOptions& options, SoundOutput& soundCard)
{
    setPlayerKeys(options.firstKey, options.secondKey);
    if (options.role == OnlineRole::spectate)
        return watchOnline(onlineOptionsOf(options, soundCard));
    if (options.role != OnlineRole::none)
        return playOnline(onlineOptionsOf(options, soundCard));

    // Every file is read or created before the window opens.
    KeyScript recording;
    std::string error;
    uint32_t seed = 0;
    if ((!options.playPath.empty() && !loadKeyScript(options.playPath, recording, error)) ||
        !chooseSeed(options, recording, seed, error))
        return refuse(error);
    const bool watching = !options.playPath.empty();

    // The one person at the keyboard against the computer's second player may press Space.
    const ComputerSides& computerPlays = options.computer;
    // The sound listens to the window's own frames, whatever plays them; M mutes and unmutes it.
    SoundWatch sound(
        livePlatform(options.lowCpu, computerPlays.plays[1] && !computerPlays.plays[0]), soundCard,
        [] { return pressedInLastDrain(keyMute); }, true);
    const Platform liveKeys = sound.platform();
    // P pauses a match played live: the gate holds the frame before the computer decides and the recorder writes.
    PauseGate pause(liveKeys, livePauseKeys());
    const Platform keyboard = watching ? liveKeys : pause.platform();
    // The computer's keys go in before the recorder, so that a recording holds them.
    ComputerInput computer(keyboard, computerPlays, seed);
    const Platform played = computerPlays.any() ? computer.platform() : keyboard;
    // So do the keys the result screen holds back: the recording holds what the rules saw.
    ResultScreen result;
    ResultScreenInput resultInput(played, result);
    const Platform live = options.resultScreen && !watching ? resultInput.platform() : played;
    Recorder recorder(live);
    Platform platform = live;
    if (!options.recordPath.empty())
        platform = recorder.platform();
    // Outside the recorder, which stops passing frames on once a stop signal is caught.
    KeptRecorder keeper(platform, keptMatchesFolder());
    const bool keeping = options.keepMatches && !watching;
    if (keeping)
        platform = keeper.platform();
    TraceLog trace(platform);
    // Every file is checked before any is emptied: a refused run leaves them as they were.
    RunOutputs outputs(options.recordPath.empty() ? nullptr : &recorder.file(),
                       options.tracePath.empty() ? nullptr : &trace.file());
    if (!outputs.open(options.recordPath, options.tracePath, options.playPath, error) || !outputs.start(seed, error))
        return refuse(error);
    if (!options.tracePath.empty())
        platform = trace.platform();
    StopSignalCheck stopGame(platform);
    StopSignalCheck stopWatching(liveKeys);
    platform = stopGame.endingGame();
    // Outermost, so that every platform inside it sees the screen without the overlay.
    // While watching, the playback writes the trace itself: the overlay goes round the live window alone.
    StatusHud hud(watching ? stopWatching.endingWatching() : platform, options.hud,
                  [] { return pressedInLastDrain(keyStatusOverlay); });
    platform = hud.platform();
    showOverThePicture(options, hud, result);
    pause.showOn(hud);
    if (!options.recordPath.empty())
        catchStopSignals();

    int status = 0;
    if (watching) {
        status = playRecording(platform, recording, options.tracePath.empty() ? nullptr : &trace, seed, &hud);
    } else {
        startUp(seed, stdout);
        // A match that cannot be kept is said in one line and played all the same.
        if (keeping && !keeper.start(seed, keptModeOf(computerPlays), error))
            reportLine("ringmote", error);
        GameState game;
        runMatches(game, platform);
        expectExit();
        if (keeper.keeping())
            keeper.finish(frameCounter, error);
    }

    if (!options.tracePath.empty() && !trace.finish()) {
        reportLine("ringmote", trace.error());
        status = exitFailed;
    }
    if (!options.recordPath.empty() && !recorder.finish(frameCounter)) {
        reportLine("ringmote", recorder.error());
        status = exitFailed;
    }
    if (caughtStopSignal() != 0 && status == 0)
        status = 128 + caughtStopSignal();
    return status;
}
