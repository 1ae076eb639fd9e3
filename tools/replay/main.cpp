// ringmote-replay: plays the game headless from a seed and a key script and
// prints one trace line per frame.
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
constexpr const char* usage = "usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE]";

// The replay's platform: keys and close requests from the script, no clock,
// and a trace line after every flip.
class Replay {
public:
    ReplayOptions options;
    KeyScript script;

    Platform platform()
    {
        return Platform{this,
                        [](void* self) { return static_cast<Replay*>(self)->input.keyState(frameCounter); },
                        [](void* self) { return static_cast<Replay*>(self)->input.pollEvent(frameCounter); },
                        [](void*) { return uint32_t{0}; },
                        [](void*) { flipScreen(); },
                        [](void* self, const GameState& game) { return static_cast<Replay*>(self)->printTrace(game); },
                        false,
                        nullptr};
    }

private:
    bool printTrace(const GameState& game)
    {
        ++framesRun;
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
};

[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr, "ringmote-replay: %s\n", why.c_str());
    std::exit(exitUsage);
}

}  // namespace

int main(int argc, char** argv)
{
    Replay replay;
    std::string error;
    if (!parseCommandLine(argc, argv, replay.options, error))
        refuse(error + " (" + usage + ")");
    if (!replay.options.keysPath.empty() && !loadKeyScript(replay.options.keysPath, replay.script, error))
        refuse(error);
    // A recording gives the seed and the frame count that the command line leaves out.
    if (!completeFromScript(replay.options, replay.script, error))
        refuse(error + " (" + usage + ")");
    // Opened before the run, so that a bad path is refused before any trace.
    std::FILE* png = nullptr;
    if (!replay.options.pngPath.empty()) {
        png = std::fopen(replay.options.pngPath.c_str(), "wb");
        if (png == nullptr)
            refuse("cannot write " + quoted(replay.options.pngPath) + ": " + std::strerror(errno));
    }

    // Headless unless the environment names drivers of its own.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int status = gameMain(replay.platform(), replay.options.seed);
    std::fflush(stdout);

    if (png != nullptr) {
        const bool written = writeScreenPng(png);
        if (std::fclose(png) != 0 || !written) {
            std::fprintf(stderr, "ringmote-replay: writing %s failed\n", quoted(replay.options.pngPath).c_str());
            return 1;
        }
    }
    return status;
}
