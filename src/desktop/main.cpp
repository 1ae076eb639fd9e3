// ringmote: the game. Without options it plays live; the options record a run,
// play a recording back, write the trace of every frame, or show the status overlay.
#include "computer/computer_input.h"
#include "core/frame_counter.h"
#include "core/keys.h"
#include "desktop/game_options.h"
#include "desktop/pause_gate.h"
#include "hud/result_screen.h"
#include "hud/status_hud.h"
#include "io/file_size_limit.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "loop/game_loop.h"
#include "netgame/watch_online.h"
#include "netgame/online_game.h"
#include "platform/sdl/live_platform.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "replay/key_script.h"
#include "replay/recorder.h"
#include "replay/run_outputs.h"
#include "replay/trace_log.h"
#include "ringmote_version.h"
#include "settings/settings_file.h"
#include "sound/sound_watch.h"
#include "watch/playback.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace {

[[noreturn]] void refuse(const std::string& why)
{
    refuseAndExit("ringmote", why, exitRefused);
}

uint32_t chooseSeed(const GameOptions& options, const KeyScript& recording)
{
    if (options.seed)
        return *options.seed;
    if (options.playPath.empty())
        return static_cast<uint32_t>(std::time(nullptr));
    if (!recording.seed)
        refuse(quoted(options.playPath) + " names no seed ('# seed N'): give one with --seed");
    return *recording.seed;
}

// What the command line asks of a game over the network.
OnlineOptions onlineOptionsOf(const GameOptions& options)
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
    words.nextMatch = firstByHand && secondByHand ? "PRESS 1 OR RETURN FOR THE NEXT MATCH"
                      : firstByHand               ? "PRESS 1 OR SPACE FOR THE NEXT MATCH"
                      : secondByHand              ? "PRESS RETURN FOR THE NEXT MATCH"
                                                  : "THE NEXT MATCH STARTS BY ITSELF";
    hud.showResults(words, options.playPath.empty() ? &result : nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    requireStandardStreams("ringmote");
    failWritesPastSizeLimit();
    GameOptions options;
    std::string error;
    switch (parseGameOptions(argc, argv, options, error)) {
        case GameCommand::showHelp:
            return printToStandardOutput("ringmote", gameUsage());
        case GameCommand::showVersion:
            return printToStandardOutput("ringmote", std::string("ringmote ") + RINGMOTE_VERSION + "\n");
        case GameCommand::refuse:
            refuse(error);
        case GameCommand::play:
            break;
    }
    if (options.role == OnlineRole::spectate)
        return watchOnline(onlineOptionsOf(options));
    if (options.role != OnlineRole::none)
        return playOnline(onlineOptionsOf(options));

    // Every file is read or created before the window opens.
    KeyScript recording;
    if (!options.playPath.empty() && !loadKeyScript(options.playPath, recording, error))
        refuse(error);
    const uint32_t seed = chooseSeed(options, recording);

    // The one person at the keyboard against the computer's second player may press Space.
    const ComputerSides& computerPlays = options.computer;
    // The sound listens to the window's own frames, whatever plays them; M mutes and unmutes it
    // for this run (the settings file keeps what the player chose there).
    SoundOutput soundCard("ringmote");
    soundCard.setMuted(options.mute || !loadSettings(settingsPath()).settings.sound);
    SoundWatch sound(livePlatform(options.lowCpu, computerPlays.plays[1] && !computerPlays.plays[0]), soundCard,
                     [] { return pressedInLastDrain(keyMute); }, true);
    const Platform liveKeys = sound.platform();
    // P pauses a match played live: the gate holds the frame before the computer decides and the recorder writes.
    PauseGate pause(liveKeys, livePauseKeys());
    const Platform keyboard = options.playPath.empty() ? pause.platform() : liveKeys;
    // The computer's keys go in before the recorder, so that a recording holds them.
    ComputerInput computer(keyboard, computerPlays, seed);
    const Platform played = computerPlays.any() ? computer.platform() : keyboard;
    // So do the keys the result screen holds back: the recording holds what the rules saw.
    ResultScreen result;
    ResultScreenInput resultInput(played, result);
    const Platform live = options.resultScreen && options.playPath.empty() ? resultInput.platform() : played;
    Recorder recorder(live);
    Platform platform = live;
    if (!options.recordPath.empty())
        platform = recorder.platform();
    TraceLog trace(platform);
    // Every file is checked before any is emptied: a refused run leaves them as they were.
    RunOutputs outputs(options.recordPath.empty() ? nullptr : &recorder.file(),
                       options.tracePath.empty() ? nullptr : &trace.file());
    if (!outputs.open(options.recordPath, options.tracePath, options.playPath, error) || !outputs.start(seed, error))
        refuse(error);
    if (!options.tracePath.empty())
        platform = trace.platform();
    // Outermost, so that every platform inside it sees the screen without the overlay.
    // While watching, the playback writes the trace itself: the overlay goes round the live window alone.
    StatusHud hud(options.playPath.empty() ? platform : live, options.hud,
                  [] { return pressedInLastDrain(keyStatusOverlay); });
    platform = hud.platform();
    showOverThePicture(options, hud, result);
    pause.showOn(hud);
    if (!options.recordPath.empty())
        catchStopSignals();

    int status = options.playPath.empty()
                     ? gameMain(platform, seed)
                     : playRecording(platform, recording, options.tracePath.empty() ? nullptr : &trace, seed, &hud);

    if (!options.tracePath.empty() && !trace.finish()) {
        reportLine("ringmote", trace.error());
        status = exitFailed;
    }
    if (!options.recordPath.empty()) {
        if (!recorder.finish(frameCounter)) {
            reportLine("ringmote", recorder.error());
            status = exitFailed;
        } else if (caughtStopSignal() != 0 && status == 0) {
            status = 128 + caughtStopSignal();
        }
    }
    return status;
}
