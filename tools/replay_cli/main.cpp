// ringmote-replay: plays the game headless from a seed and a key script and
// prints one trace line per frame.
#include "core/frame_counter.h"
#include "gfx/erase.h"
#include "io/cannot_write.h"
#include "io/output_file.h"
#include "io/refusal.h"
#include "io/quote.h"
#include "io/same_file.h"
#include "loop/game_loop.h"
#include "media/png_writer.h"
#include "computer/computer_input.h"
#include "platform/standard_streams.h"
#include "platform/video.h"
#include "replay/key_script.h"
#include "replay/script_input.h"
#include "replay/trace.h"
#include "replay_cli/clip_recorder.h"
#include "replay_cli/command_line.h"
#include "replay_cli/script_options.h"
#include "replay_cli/video_recorder.h"
#include "ringmote_version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* usage =
    "usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE] [--clip FILE.webp "
    "[--clip-from F] [--clip-to F] [--clip-every N] [--clip-scale 1|2|4] [--clip-quality Q]] "
    "[--video FILE.mp4|FILE.webm] [--computer 1|2|both[:easy|normal|hard]]... [--until-winner]; "
    "--keys RECORDING supplies --seed and --frames from its '# seed' and '# frames' lines; "
    "ringmote-replay --help for more";

constexpr const char* help =
    "Usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary]\n"
    "                       [--png FILE] [--clip FILE.webp [--clip-from F]\n"
    "                       [--clip-to F] [--clip-every N] [--clip-scale 1|2|4]\n"
    "                       [--clip-quality Q]] [--video FILE.mp4|FILE.webm]\n"
    "                       [--computer 1|2|both[:LEVEL]]... [--until-winner]\n"
    "       ringmote-replay --keys RECORDING [--seed N] [--frames N] [other options]\n"
    "       ringmote-replay --help | --version\n"
    "\n"
    "Plays Ringmote headless from a seed and a key script and prints one trace line\n"
    "per frame. A recording made with ringmote --record supplies --seed and --frames\n"
    "from its '# seed' and '# frames' lines; given on the command line, they win. A\n"
    "recording whose run was killed has no '# frames' line and needs --frames.\n"
    "\n"
    "Options:\n"
    "  --seed N              the random generator's seed, 0 to 4294967295\n"
    "  --frames N            how many frames to run; Escape ends the run sooner\n"
    "  --keys FILE           the key script or recording; without it no key is held\n"
    "  --summary             print only the last frame's line\n"
    "  --png FILE            write the last frame's screen as a 1024x768 PNG\n"
    "  --clip FILE.webp      write the run as an animated WebP\n"
    "  --video FILE          write the run as a video, H.264 (.mp4) or VP9 (.webm)\n"
    "  --clip-from F         the first frame of the clip or video (default 1)\n"
    "  --clip-to F           the last frame of the clip or video (default the last)\n"
    "  --clip-every N        every Nth frame, each shown for N x 33 ms (default 1)\n"
    "  --clip-scale 1|2|4    each side divided by it (default 2; a video's 1)\n"
    "  --clip-quality Q      a lossy clip at quality Q, 0 to 100 (default lossless)\n"
    "  --computer P[:LEVEL]  the computer plays P (1, 2 or both) at easy/normal/hard\n"
    "  --until-winner        end the run with the first frame of a winner screen\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "Exit status: 0 when the run is complete; 2 for a bad command line or script, or\n"
    "an output that cannot be written, before any trace; 1 when the trace or an\n"
    "output fails while written, or SDL cannot start.\n"
    "\n"
    "See ringmote-replay(6) for the full reference: man 6 ringmote-replay\n";

// An empty value names no driver, as for the game itself.
void defaultDriver(const char* variable)
{
    const char* named = std::getenv(variable);
    if (named == nullptr || named[0] == '\0')
        setenv(variable, "dummy", 1);
}

// The replay's platform: keys and close requests from the script, no clock,
// and a trace line after every flip.
class Replay {
public:
    ReplayOptions options;
    KeyScript script;
    ClipRecorder clip;
    VideoRecorder video;
    int traceError = 0;  // errno of the trace write that failed; 0 while all is well

    Platform platform()
    {
        return Platform{
            this,
            [](void* self, const GameState&) { return static_cast<Replay*>(self)->input.inputAt(frameCounter); },
            [](void*) { return uint32_t{0}; },
            [](void* self) { static_cast<Replay*>(self)->flip(); },
            [](void* self, const GameState& game) { return static_cast<Replay*>(self)->printTrace(game); },
            false,
            nullptr};
    }

private:
    // The dummy driver shows nothing, and the surface keeps its pixels across
    // a flip: there the flip, most of a frame's time, is skipped.
    void flip()
    {
        if (!driverKnown) {
            skipFlip = videoDriverName() == "dummy";
            driverKnown = true;
        }
        if (!skipFlip)
            flipScreen();
    }

    bool printTrace(const GameState& game)
    {
        ++framesRun;
        clip.frameShown(framesRun);
        video.frameShown(framesRun);
        const bool last = framesRun >= options.frames || game.state == MatchState::Exit ||
                          (options.untilWinner && game.state == MatchState::Winner);
        if (!options.summary || last) {
            // Each line goes out whole before the next frame, so that a reader who
            // has gone away (or a full disk) stops the run at once.
            const std::string line = traceLine(frameCounter, game) + '\n';
            if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
                traceError = errno;
                return false;
            }
        }
        return !last;
    }

    uint64_t framesRun = 0;
    ScriptInput input{script};
    bool driverKnown = false;
    bool skipFlip = false;
};

void report(const std::string& why)
{
    reportLine("ringmote-replay", why);
}

[[noreturn]] void refuse(const std::string& why)
{
    refuseAndExit("ringmote-replay", why, exitRefused);
}

// The trace stream's last bytes and its close, checked unless a write has already failed.
int finishTrace(int traceError)
{
    if (traceError == 0 && std::fflush(stdout) != 0)
        traceError = errno;
    if (std::fclose(stdout) != 0 && traceError == 0)
        traceError = errno;
    if (traceError == 0)
        return 0;
    report(cannotWrite("the trace", std::strerror(traceError)));
    return exitFailed;
}

// The last frame's screen as a PNG, in place only once it is whole.
bool savePicture(const std::string& path, std::string& error)
{
    OutputFile out;
    if (!out.open(path, error))
        return false;
    writeScreenPng(out);  // a failure is reported by the commit
    return out.commit(error);
}

// No output may overwrite the key script or another output, whatever names lead to them.
bool outputsApart(const ReplayOptions& options, std::string& error)
{
    struct Named {
        const char* option;
        const std::string& path;
    };
    const Named files[] = {{"--keys", options.keysPath},
                           {"--png", options.pngPath},
                           {"--clip", options.clip.path},
                           {"--video", options.videoPath}};
    for (size_t output = 1; output < std::size(files); ++output) {
        for (size_t other = 0; other < output; ++other) {
            if (sameFile(files[output].path, files[other].path)) {
                error = std::string(files[output].option) + " " + quoted(files[output].path) + " would overwrite " +
                        files[other].option + " " + quoted(files[other].path);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    requireStandardStreams("ringmote-replay");
    // Static, so that a start-up failure, which exits from inside the game,
    // still removes the clip's temporary file.
    static Replay replay;
    std::string error;
    if (!parseCommandLine(argc, argv, replay.options, error))
        refuse(error + " (" + usage + ")");
    if (replay.options.request == ReplayOptions::Request::help)
        return printToStandardOutput("ringmote-replay", help);
    if (replay.options.request == ReplayOptions::Request::version)
        return printToStandardOutput("ringmote-replay", std::string("ringmote-replay ") + RINGMOTE_VERSION + "\n");
    if (!replay.options.keysPath.empty() && !loadKeyScript(replay.options.keysPath, replay.script, error))
        refuse(error);
    // A recording gives the seed and the frame count that the command line leaves out.
    if (!completeFromScript(replay.options, replay.script, error) || !clipStartsInRun(replay.options, error))
        refuse(error + " (" + usage + ")");
    if (!outputsApart(replay.options, error))
        refuse(error);
    // An interrupted run leaves no temporary file behind.
    OutputFile::removeTemporariesOnSignals();
    // A bad picture path is refused before any trace; an existing picture stays
    // as it was until the new one is complete.
    const std::string& pngPath = replay.options.pngPath;
    if (!pngPath.empty() && !OutputFile::canWrite(pngPath, error))
        refuse(error);

    if (!replay.options.clip.path.empty() && !replay.clip.open(replay.options.clip, error))
        refuse(error);
    if (!replay.options.videoPath.empty() && !replay.video.open(replay.options, error))
        refuse(error);

    // Headless unless the environment names drivers of its own.
    defaultDriver("SDL_VIDEODRIVER");
    defaultDriver("SDL_AUDIODRIVER");
    // Standard output carries the trace, so start-up failures go to standard error.
    // The computer's keys take the place of the script's for the players it plays.
    ComputerInput computer(replay.platform(), replay.options.computer, replay.options.seed);
    const Platform platform = replay.options.computer.any() ? computer.platform() : replay.platform();
    const int status = gameMain(platform, replay.options.seed, stderr);
    const int traceStatus = finishTrace(replay.traceError);
    if (traceStatus != 0)
        return traceStatus;

    if (replay.clip.active() && !replay.clip.finish(error)) {
        report(error);
        return exitFailed;
    }
    if (replay.video.active() && !replay.video.finish(error)) {
        report(error);
        return exitFailed;
    }
    if (!pngPath.empty() && !savePicture(pngPath, error)) {
        report(error);
        return exitFailed;
    }
    return status;
}
