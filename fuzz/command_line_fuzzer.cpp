// Any bytes as a command line, split into arguments at NUL bytes: accepted
// with a seed and a frame count of 1 or more (or a key script, which may be a
// recording that gives them) and clip options in range, or refused with one
// printable line.
#include "replay_cli/command_line.h"
#include "one_line_message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments{"ringmote-replay"};
    if (size > 0) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\0', start);
            arguments.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    ReplayOptions options;
    std::string error;
    if (!parseCommandLine(static_cast<int>(arguments.size()), argv.data(), options, error)) {
        requireOneLineMessage(error, "parseCommandLine");
        return 0;
    }
    // --help and --version act where they stand: nothing else is read.
    if (options.request != ReplayOptions::Request::run)
        return 0;
    if (options.framesGiven && options.frames < 1)
        fuzzFailure("parseCommandLine: accepted a run of no frames");
    if ((!options.seedGiven || !options.framesGiven) && options.keysPath.empty())
        fuzzFailure("parseCommandLine: accepted a run without a seed or a frame count, and no script to give them");
    const ClipOptions& clip = options.clip;
    if (clip.scale != 1 && clip.scale != 2 && clip.scale != 4)
        fuzzFailure("parseCommandLine: accepted a clip scale other than 1, 2 or 4");
    if (clip.quality < -1 || clip.quality > 100)
        fuzzFailure("parseCommandLine: accepted a clip quality outside 0 to 100");
    if (clip.every < 1 || clip.every > longestClipEvery || clip.from < 1 || clip.to < clip.from)
        fuzzFailure("parseCommandLine: accepted a clip of no frames or too long a frame");
    if (!clip.path.empty() && options.framesGiven && clip.from > options.frames)
        fuzzFailure("parseCommandLine: accepted a clip that starts after the run");
    return 0;
}
