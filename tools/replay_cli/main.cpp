// ringmote-replay: plays the game headless from a seed and a key script and
// prints one trace line per frame.
#include "core/frame_counter.h"
#include "gfx/erase.h"
#include "io/output_file.h"
#include "loop/game_loop.h"
#include "media/png_writer.h"
#include "platform/standard_streams.h"
#include "platform/video.h"
#include "replay/key_script.h"
#include "replay/script_input.h"
#include "replay/trace.h"
#include "replay_cli/clip_recorder.h"
#include "replay_cli/command_line.h"
#include "replay_cli/script_options.h"
#include "ringmote_version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int exitUsage = 2;
constexpr int exitFailed = 1;
constexpr const char* usage =
    "usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE] [--clip FILE.webp "
    "[--clip-from F] [--clip-to F] [--clip-every N] [--clip-scale 1|2|4] [--clip-quality Q]]; "
    "--keys RECORDING supplies --seed and --frames from its '# seed' and '# frames' lines; "
    "ringmote-replay --help for more";

constexpr const char* help =
    "Usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE]\n"
    "                       [--clip FILE.webp [--clip-from F] [--clip-to F] [--clip-every N]\n"
    "                                         [--clip-scale 1|2|4] [--clip-quality Q]]\n"
    "       ringmote-replay --keys RECORDING [--seed N] [--frames N] [other options]\n"
    "       ringmote-replay --help | --version\n"
    "\n"
    "Plays Ringmote headless from a seed and a key script and prints one trace line\n"
    "per frame. A recording made with ringmote --record supplies --seed and --frames\n"
    "from its '# seed' and '# frames' lines; given on the command line, they win. A\n"
    "recording whose run was killed has no '# frames' line and needs --frames.\n"
    "\n"
    "Options:\n"
    "  --seed N          the random generator's seed, 0 to 4294967295\n"
    "  --frames N        how many frames to run (1 or more); Escape ends the run sooner\n"
    "  --keys FILE       the key script or recording; without it no key is held\n"
    "  --summary         print only the last frame's line\n"
    "  --png FILE        write the last frame's screen as a 1024x768 PNG\n"
    "  --clip FILE.webp  write the run as an animated WebP, lossless unless\n"
    "                    --clip-quality Q (0 to 100) asks for a lossy one\n"
    "  --clip-from F, --clip-to F  the clip's first and last frame (default: all)\n"
    "  --clip-every N    every Nth frame, each shown for N x 33 ms (default 1)\n"
    "  --clip-scale S    each side divided by 1, 2 or 4 (default 2)\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 when the run is complete; 2 for a bad command line or script,\n"
    "or a file that cannot be written, before any trace; 1 when the trace, the\n"
    "picture or the clip fails while written, or SDL cannot start.\n";

int printAndExit(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "ringmote-replay: cannot write to standard output: %s\n", std::strerror(errno));
        return exitFailed;
    }
    return 0;
}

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
        const bool last = framesRun >= options.frames || game.state == MatchState::Exit;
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
    std::fprintf(stderr, "ringmote-replay: %s\n", why.c_str());
}

[[noreturn]] void refuse(const std::string& why)
{
    report(why);
    std::exit(exitUsage);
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
    report(std::string("cannot write the trace: ") + std::strerror(traceError));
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
        return printAndExit(help);
    if (replay.options.request == ReplayOptions::Request::version)
        return printAndExit(std::string("ringmote-replay ") + RINGMOTE_VERSION + "\n");
    if (!replay.options.keysPath.empty() && !loadKeyScript(replay.options.keysPath, replay.script, error))
        refuse(error);
    // A recording gives the seed and the frame count that the command line leaves out.
    if (!completeFromScript(replay.options, replay.script, error) || !clipStartsInRun(replay.options, error))
        refuse(error + " (" + usage + ")");
    // A bad picture path is refused before any trace; an existing picture stays
    // as it was until the new one is complete.
    const std::string& pngPath = replay.options.pngPath;
    if (!pngPath.empty() && !OutputFile::canWrite(pngPath, error))
        refuse(error);

    if (!replay.options.clip.path.empty() && !replay.clip.open(replay.options.clip, error))
        refuse(error);

    // Headless unless the environment names drivers of its own.
    defaultDriver("SDL_VIDEODRIVER");
    defaultDriver("SDL_AUDIODRIVER");
    // Standard output carries the trace, so start-up failures go to standard error.
    const int status = gameMain(replay.platform(), replay.options.seed, stderr);
    const int traceStatus = finishTrace(replay.traceError);
    if (traceStatus != 0)
        return traceStatus;

    if (replay.clip.active() && !replay.clip.finish(error)) {
        report(error);
        return exitFailed;
    }
    if (!pngPath.empty() && !savePicture(pngPath, error)) {
        report(error);
        return exitFailed;
    }
    return status;
}
