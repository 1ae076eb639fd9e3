// ringmote-replay: plays the game headless from a seed and a key script and
// prints one trace line per frame.
#include "computer/computer_input.h"
#include "io/file_size_limit.h"
#include "io/output_file.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "io/same_file.h"
#include "loop/game_loop.h"
#include "platform/standard_streams.h"
#include "platform/video.h"
#include "replay/key_script.h"
#include "replay/scripted_run.h"
#include "replay/trace_sink.h"
#include "replay_cli/clip_sink.h"
#include "replay_cli/command_line.h"
#include "replay_cli/picture_sink.h"
#include "replay_cli/script_options.h"
#include "replay_cli/video_sink.h"
#include "ringmote_version.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char* usage =
    "usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE] [--clip FILE.webp "
    "[--clip-from F] [--clip-to F] [--clip-every N] [--clip-scale 1|2|4] [--clip-quality Q]] "
    "[--video FILE.mp4|FILE.webm|FILE.rgb [--video-colours everywhere|exact] [--video-sound on|off]] [--computer "
    "1|2|both[:easy|normal|hard]]... [--until-winner]; "
    "--keys RECORDING supplies --seed and --frames from its '# seed' and '# frames' lines; "
    "ringmote-replay --help for more";

constexpr const char* help =
    "Usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary]\n"
    "                       [--png FILE] [--clip FILE.webp [--clip-from F]\n"
    "                       [--clip-to F] [--clip-every N] [--clip-scale 1|2|4]\n"
    "                       [--clip-quality Q]] [--video FILE.mp4|FILE.webm|FILE.rgb\n"
    "                       [--video-colours everywhere|exact] [--video-sound on|off]]\n"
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
    "  --video FILE          write the run as a video: H.264 .mp4, VP9 .webm, raw .rgb\n"
    "  --video-colours C     everywhere (4:2:0, pixels doubled; default) or exact\n"
    "  --video-sound on|off  the run's sound as the video's sound track (default on)\n"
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

// The replay's own platform under the run: no clock, no pacing, and the flip
// skipped under the dummy driver, which shows nothing (the surface keeps its
// pixels across a flip, so the trace is the same either way).
Platform headlessPlatform()
{
    return Platform{
        .context = nullptr,
        .readInput = [](void*, const GameState&) { return FrameInput{}; },
        .ticks = [](void*) { return uint32_t{0}; },
        .flip =
            [](void*) {
                static const bool shows = videoDriverName() != "dummy";
                if (shows)
                    flipScreen();
            },
        .afterFlip = nullptr,
        .paced = false,
        .delay = nullptr,
    };
}

void report(const std::string& why)
{
    reportLine("ringmote-replay", why);
}

[[noreturn]] void refuse(const std::string& why)
{
    refuseAndExit("ringmote-replay", why, exitRefused);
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

// Every output of a run: the trace on standard output first, then each file asked for.
// Static in main, so that a start-up failure, which exits from inside the game,
// still removes the outputs' temporary files.
struct Outputs {
    explicit Outputs(const ReplayOptions& options) : trace(stdout, options.summary)
    {
        if (!options.pngPath.empty())
            picture.emplace(options.pngPath);
        if (!options.clip.path.empty())
            clip.emplace(options.clip);
        if (!options.videoPath.empty())
            video.emplace(options);
    }

    void addTo(ScriptedRun& run)
    {
        run.addSink(trace.sink());
        if (picture)
            run.addSink(picture->sink());
        if (clip)
            run.addSink(clip->sink());
        if (video)
            run.addSink(video->sink());
    }

    TraceSink trace;
    std::optional<PictureSink> picture;
    std::optional<ClipSink> clip;
    std::optional<VideoSink> video;
};

}  // namespace

int main(int argc, char** argv)
{
    requireStandardStreams("ringmote-replay");
    failWritesPastSizeLimit();
    static ReplayOptions options;
    static KeyScript script;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error))
        refuse(error + " (" + usage + ")");
    if (options.request == ReplayOptions::Request::help)
        return printToStandardOutput("ringmote-replay", help);
    if (options.request == ReplayOptions::Request::version)
        return printToStandardOutput("ringmote-replay", std::string("ringmote-replay ") + RINGMOTE_VERSION + "\n");
    if (!options.keysPath.empty() && !loadKeyScript(options.keysPath, script, error))
        refuse(error);
    // A recording gives the seed and the frame count that the command line leaves out.
    if (!completeFromScript(options, script, error) || !clipStartsInRun(options, error))
        refuse(error + " (" + usage + ")");
    if (!outputsApart(options, error))
        refuse(error);
    // An interrupted run leaves no temporary file behind.
    OutputFile::removeTemporariesOnSignals();
    static ScriptedRun run(script, options.frames, options.untilWinner);
    static Outputs outputs(options);
    outputs.addTo(run);
    // A path that cannot be written is refused before any trace; an existing file stays
    // as it was until the new one is complete.
    if (!run.openSinks(error))
        refuse(error);

    // Headless unless the environment names drivers of its own.
    defaultDriver("SDL_VIDEODRIVER");
    defaultDriver("SDL_AUDIODRIVER");
    // The computer's keys take the place of the script's for the players it plays.
    const Platform scripted = run.platform(headlessPlatform());
    ComputerInput computer(scripted, options.computer, options.seed);
    const Platform platform = options.computer.any() ? computer.platform() : scripted;
    // Standard output carries the trace, so start-up failures go to standard error.
    const int status = gameMain(platform, options.seed, stderr);
    if (!run.finishSinks(error)) {
        report(error);
        return exitFailed;
    }
    return status;
}
