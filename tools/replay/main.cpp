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
#include "replay/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int exitUsage = 2;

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
                        [](void* self) { return static_cast<Replay*>(self)->keyState(); },
                        [](void* self) { return static_cast<Replay*>(self)->pollEvent(); },
                        [](void*) { return uint32_t{0}; },
                        [](void* self) { static_cast<Replay*>(self)->flip(); },
                        [](void* self, const GameState& game) { return static_cast<Replay*>(self)->printTrace(game); },
                        false};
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

    const uint8_t* keyState()
    {
        const KeyEntry* entry = script.entryAt(frameCounter);
        keys[keyFirstPlayer] = entry != nullptr && entry->firstPlayer;
        keys[keyReturn] = entry != nullptr && entry->secondPlayer;
        keys[keyEscape] = entry != nullptr && entry->escape;
        return keys;
    }

    int pollEvent()
    {
        const KeyEntry* entry = script.entryAt(frameCounter);
        const bool quitDue = entry != nullptr && entry->frame == frameCounter && entry->closeRequest;
        if (quitDue && quitDeliveredFor != frameCounter) {
            quitDeliveredFor = frameCounter;
            return quitEvent;
        }
        return noEvent;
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
    int32_t quitDeliveredFor = 0;  // the frame whose close request has been handed out
    uint8_t keys[keyStateSize] = {};
    bool driverKnown = false;
    bool skipFlip = false;
};

[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr, "ringmote-replay: %s\n", why.c_str());
    std::exit(exitUsage);
}

// False, with errno set, when the file cannot be opened or read to its end
// (a directory opens, but fails on the first read).
bool readFile(const std::string& path, std::string& text)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return false;
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        text.append(block, got);
    const bool failed = std::ferror(in) != 0;
    const int readError = errno;
    std::fclose(in);
    errno = readError;
    return !failed;
}

}  // namespace

int main(int argc, char** argv)
{
    // Static, so that a start-up failure, which exits from inside the game,
    // still removes the clip's temporary file.
    static Replay replay;
    std::string error;
    if (!parseCommandLine(argc, argv, replay.options, error))
        refuse(error + " (usage: " + replayUsage + ")");
    if (!replay.options.keysPath.empty()) {
        std::string text;
        if (!readFile(replay.options.keysPath, text))
            refuse("cannot read key script " + quoted(replay.options.keysPath) + ": " + std::strerror(errno));
        if (!parseKeyScript(text, replay.script, error))
            refuse(escaped(replay.options.keysPath) + ":" + error);
    }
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
