// ringmote-replay: plays the game headless from a seed and a key script and
// prints one trace line per frame.
#include "clip_recorder.h"
#include "command_line.h"
#include "core/frame_counter.h"
#include "gfx/erase.h"
#include "loop/game_loop.h"
#include "platform/video.h"
#include "replay/key_script.h"
#include "replay/png_writer.h"
#include "replay/quote.h"
#include "replay/script_input.h"
#include "replay/trace.h"
#include "script_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int exitUsage = 2;
constexpr const char* usage =
    "usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE] [--clip FILE.webp "
    "[--clip-from F] [--clip-to F] [--clip-every N] [--clip-scale 1|2|4] [--clip-quality Q]]";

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

    Platform platform()
    {
        return Platform{this,
                        [](void* self) { return static_cast<Replay*>(self)->input.keyState(frameCounter); },
                        [](void* self) { return static_cast<Replay*>(self)->input.pollEvent(frameCounter); },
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
            const std::string line = traceLine(frameCounter, game);
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        }
        return !last;
    }

    uint64_t framesRun = 0;
    ScriptInput input{script};
    bool driverKnown = false;
    bool skipFlip = false;
};

[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr, "ringmote-replay: %s\n", why.c_str());
    std::exit(exitUsage);
}

}  // namespace

int main(int argc, char** argv)
{
    // Static, so that a start-up failure, which exits from inside the game,
    // still removes the clip's temporary file.
    static Replay replay;
    std::string error;
    if (!parseCommandLine(argc, argv, replay.options, error))
        refuse(error + " (" + usage + ")");
    if (!replay.options.keysPath.empty() && !loadKeyScript(replay.options.keysPath, replay.script, error))
        refuse(error);
    // A recording gives the seed and the frame count that the command line leaves out.
    if (!completeFromScript(replay.options, replay.script, error) || !clipStartsInRun(replay.options, error))
        refuse(error + " (" + usage + ")");
    // Opened before the run, so that a bad path is refused before any trace.
    std::FILE* png = nullptr;
    if (!replay.options.pngPath.empty()) {
        png = std::fopen(replay.options.pngPath.c_str(), "wb");
        if (png == nullptr)
            refuse("cannot write " + quoted(replay.options.pngPath) + ": " + std::strerror(errno));
    }

    if (!replay.options.clip.path.empty() && !replay.clip.open(replay.options.clip, error))
        refuse(error);

    // Headless unless the environment names drivers of its own.
    defaultDriver("SDL_VIDEODRIVER");
    defaultDriver("SDL_AUDIODRIVER");
    const int status = gameMain(replay.platform(), replay.options.seed);
    std::fflush(stdout);

    if (replay.clip.active() && !replay.clip.finish(error)) {
        std::fprintf(stderr, "ringmote-replay: %s\n", error.c_str());
        return 1;
    }
    if (png != nullptr) {
        const bool written = writeScreenPng(png);
        if (std::fclose(png) != 0 || !written) {
            std::fprintf(stderr, "ringmote-replay: writing %s failed\n", quoted(replay.options.pngPath).c_str());
            return 1;
        }
    }
    return status;
}
