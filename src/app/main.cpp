// ringmote: the game. Without options it plays live; the options record a run,
// play a recording back, write the trace of every frame, or show the status overlay.
#include "app/game_options.h"
#include "app/online_game.h"
#include "app/playback.h"
#include "app/recorder.h"
#include "app/status_hud.h"
#include "app/stop_signals.h"
#include "app/trace_log.h"
#include "core/frame_counter.h"
#include "core/keys.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "loop/game_loop.h"
#include "computer/computer_input.h"
#include "platform/live_platform.h"
#include "platform/standard_streams.h"
#include "replay/key_script.h"
#include "ringmote_version.h"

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

// Opens the recording and the trace, and empties them only once every check has
// passed: a refused run leaves every file as it was.
void openOutputs(const GameOptions& options, uint32_t seed, Recorder& recorder, TraceLog& trace)
{
    const auto refuseAll = [&](const std::string& why) {
        recorder.file().abandon();
        trace.file().abandon();
        refuse(why);
    };
    std::string error;
    if (!options.recordPath.empty() && !recorder.open(options.recordPath, error))
        refuseAll(error);
    if (!options.tracePath.empty()) {
        if (!trace.open(options.tracePath, error))
            refuseAll(error);
        if (trace.file().isFile(options.playPath))
            refuseAll("--trace " + quoted(options.tracePath) + " would overwrite " + quoted(options.playPath));
        if (trace.file().isSameFile(recorder.file()))
            refuseAll("--trace " + quoted(options.tracePath) + " would overwrite " + quoted(options.recordPath));
    }
    if (!options.recordPath.empty() && !recorder.start(seed, error))
        refuseAll(error);
    if (!options.tracePath.empty() && !trace.start(error))
        refuseAll(error);
}

}  // namespace

int main(int argc, char** argv)
{
    requireStandardStreams("ringmote");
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
        return playOnline(options);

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
    openOutputs(options, seed, recorder, trace);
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
                     : playRecording(platform, recording, options.tracePath.empty() ? nullptr : &trace, seed);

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
