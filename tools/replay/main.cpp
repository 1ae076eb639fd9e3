// ringmote-replay: plays the game headless from a seed and a key script and
// prints one trace line per frame.
#include "command_line.h"
#include "replay/key_script.h"
#include "replay/output_file.h"
#include "replay/png_writer.h"
#include "replay/quote.h"
#include "replay/trace.h"

#include "gfx/screen.h"
#include "shell/frame_counter.h"
#include "shell/game_loop.h"
#include "shell/standard_streams.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int exitUsage = 2;
constexpr int exitFailed = 1;

// The replay's platform: keys and close requests from the script, no clock,
// and a trace line after every flip.
class Replay {
public:
    ReplayOptions options;
    KeyScript script;
    int traceError = 0;  // errno of the trace write that failed; 0 while all is well

    Platform platform()
    {
        return Platform{this,
                        [](void* self) { return static_cast<Replay*>(self)->keyState(); },
                        [](void* self) { return static_cast<Replay*>(self)->pollEvent(); },
                        [](void*) { return uint32_t{0}; },
                        [](void*) { SDL_Flip(screen); },
                        [](void* self, const GameState& game) { return static_cast<Replay*>(self)->printTrace(game); },
                        false};
    }

private:
    const uint8_t* keyState()
    {
        const KeyEntry* entry = script.entryAt(frameCounter);
        keys[SDLK_1] = entry != nullptr && entry->firstPlayer;
        keys[SDLK_RETURN] = entry != nullptr && entry->secondPlayer;
        keys[SDLK_ESCAPE] = entry != nullptr && entry->escape;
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
        const bool last = framesRun >= options.frames || game.state == MatchState::Exit;
        if (!options.summary || last) {
            // Each line goes out whole before the next frame, so that a reader who
            // has gone away (or a full disk) stops the run at once.
            const std::string line = traceLine(frameCounter, game, screen) + '\n';
            if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
                traceError = errno;
                return false;
            }
        }
        return !last;
    }

    uint64_t framesRun = 0;
    int32_t quitDeliveredFor = 0;  // the frame whose close request has been handed out
    uint8_t keys[SDLK_LAST] = {};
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

// Headless unless the environment names a driver of its own; an empty name names none.
void defaultToDummyDriver(const char* variable)
{
    const char* named = std::getenv(variable);
    if (named == nullptr || named[0] == '\0')
        setenv(variable, "dummy", 1);
}

// The last frame's screen as a PNG, in place only once it is whole.
bool savePicture(const std::string& path, std::string& error)
{
    OutputFile out;
    if (!out.open(path, error))
        return false;
    writePng(out, screen);
    return out.commit(error);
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
    requireStandardStreams("ringmote-replay");
    Replay replay;
    std::string error;
    if (!parseCommandLine(argc, argv, replay.options, error))
        refuse(error + " (usage: ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE])");
    if (!replay.options.keysPath.empty()) {
        std::string text;
        if (!readFile(replay.options.keysPath, text))
            refuse("cannot read key script " + quoted(replay.options.keysPath) + ": " + std::strerror(errno));
        if (!parseKeyScript(text, replay.script, error))
            refuse(escaped(replay.options.keysPath) + ":" + error);
    }
    // A bad picture path is refused before any trace; an existing picture stays
    // as it was until the new one is complete.
    const std::string& pngPath = replay.options.pngPath;
    if (!pngPath.empty() && !OutputFile::canWrite(pngPath, error))
        refuse(error);

    defaultToDummyDriver("SDL_VIDEODRIVER");
    defaultToDummyDriver("SDL_AUDIODRIVER");
    // Standard output carries the trace, so start-up failures go to standard error.
    const int status = gameMain(replay.platform(), replay.options.seed, stderr);
    const int traceStatus = finishTrace(replay.traceError);
    if (traceStatus != 0)
        return traceStatus;

    if (!pngPath.empty() && !savePicture(pngPath, error)) {
        report(error);
        return exitFailed;
    }
    return status;
}
