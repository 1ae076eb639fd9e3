// ringmote: the game. Without options it plays live; the options record a run,
// play a recording back, write the trace of every frame, or show the status overlay.
#include "computer/computer_input.h"
#include "core/frame_counter.h"
#include "core/keys.h"
#include "desktop/game_options.h"
#include "hud/status_hud.h"
#include "io/file_size_limit.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "loop/game_loop.h"
#include "netgame/online_game.h"
#include "platform/sdl/live_platform.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "replay/key_script.h"
#include "replay/recorder.h"
#include "replay/run_outputs.h"
#include "replay/trace_log.h"
#include "ringmote_version.h"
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
        .keysPath = options.keysPath,
        .seed = options.seed,
        .recordPath = options.recordPath,
        .tracePath = options.tracePath,
        .lowCpu = options.lowCpu,
    };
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
    if (options.role != OnlineRole::none)
        return playOnline(onlineOptionsOf(options));

    // Every file is read or created before the window opens.
    KeyScript recording;
    if (!options.playPath.empty() && !loadKeyScript(options.playPath, recording, error))
        refuse(error);
    const uint32_t seed = chooseSeed(options, recording);

    // The one person at the keyboard against the computer's second player may press Space.
    const ComputerSides& computerPlays = options.computer;
    const Platform keyboard = livePlatform(options.lowCpu, computerPlays.plays[1] && !computerPlays.plays[0]);
    // The computer's keys go in before the recorder, so that a recording holds them.
    ComputerInput computer(keyboard, computerPlays, seed);
    const Platform live = computerPlays.any() ? computer.platform() : keyboard;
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
