#include "replay_cli/command_line.h"

#include "io/decimal.h"
#include "io/quote.h"

#include <set>

namespace {

// A decimal whole number no greater than limit.
bool parseNumber(const std::string& text, uint64_t limit, uint64_t& value)
{
    return parseDecimal(text, limit, value) == Decimal::ok;
}

// A decimal whole number from lowest to highest; otherwise error says what the option takes.
bool parseRange(const std::string& option, const std::string& value, uint64_t lowest, uint64_t highest,
                uint64_t& number, std::string& error)
{
    if (parseNumber(value, highest, number) && number >= lowest)
        return true;
    if (highest == std::numeric_limits<uint64_t>::max())
        error = option + " takes a whole number of " + std::to_string(lowest) + " or more, not " + quoted(value);
    else
        error = option + " takes a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                ", not " + quoted(value);
    return false;
}

bool isOption(const std::string& option)
{
    static const std::set<std::string> options = {
        "--seed",      "--frames",  "--keys",       "--summary",    "--png",          "--clip",
        "--clip-from", "--clip-to", "--clip-every", "--clip-scale", "--clip-quality", "--video",
    };
    return options.count(option) != 0;
}

// Stores the value of one option that takes one.
bool takeValue(const std::string& option, const std::string& value, ReplayOptions& options, std::string& error)
{
    constexpr uint64_t unbounded = std::numeric_limits<uint64_t>::max();
    uint64_t number = 0;
    if (option == "--seed") {
        if (!parseRange(option, value, 0, std::numeric_limits<uint32_t>::max(), number, error))
            return false;
        options.seed = static_cast<uint32_t>(number);
    } else if (option == "--frames") {
        if (!parseRange(option, value, 1, unbounded, options.frames, error))
            return false;
    } else if (option == "--clip-from") {
        if (!parseRange(option, value, 1, unbounded, options.clip.from, error))
            return false;
    } else if (option == "--clip-to") {
        if (!parseRange(option, value, 1, unbounded, options.clip.to, error))
            return false;
    } else if (option == "--clip-every") {
        if (!parseRange(option, value, 1, longestClipEvery, options.clip.every, error))
            return false;
    } else if (option == "--clip-scale") {
        if (value != "1" && value != "2" && value != "4") {
            error = "--clip-scale takes 1, 2 or 4, not " + quoted(value);
            return false;
        }
        options.clip.scale = value[0] - '0';
        options.videoScale = options.clip.scale;
    } else if (option == "--clip-quality") {
        if (!parseRange(option, value, 0, 100, number, error))
            return false;
        options.clip.quality = static_cast<int>(number);
    } else if (value.empty()) {
        error = option + " needs a file name";
        return false;
    } else if (option == "--keys") {
        options.keysPath = value;
    } else if (option == "--png") {
        options.pngPath = value;
    } else if (option == "--video") {
        options.videoPath = value;
    } else {
        options.clip.path = value;
    }
    return true;
}

// The clip's and the video's options agree with each other.
bool checkClip(const std::set<std::string>& seen, const ReplayOptions& options, std::string& error)
{
    if (options.clip.path.empty() && seen.count("--clip-quality") != 0) {
        error = "--clip-quality needs --clip FILE";
        return false;
    }
    if (options.clip.path.empty() && options.videoPath.empty()) {
        for (const std::string& option : seen) {
            if (option.rfind("--clip-", 0) == 0) {
                error = option + " needs --clip FILE or --video FILE";
                return false;
            }
        }
        return true;
    }
    if (options.clip.to < options.clip.from) {
        error = "--clip-to " + std::to_string(options.clip.to) + " is before --clip-from " +
                std::to_string(options.clip.from);
        return false;
    }
    return true;
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, ReplayOptions& options, std::string& error)
{
    options = ReplayOptions{};
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "--version") {
            options.request = option == "--help" ? ReplayOptions::Request::help : ReplayOptions::Request::version;
            return true;
        }
        if (!isOption(option)) {
            error = "unknown argument " + quoted(option);
            return false;
        }
        if (!seen.insert(option).second) {
            error = option + " given twice";
            return false;
        }
        if (option == "--summary") {
            options.summary = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        if (!takeValue(option, argv[++i], options, error))
            return false;
    }
    options.seedGiven = seen.count("--seed") != 0;
    options.framesGiven = seen.count("--frames") != 0;
    if (!checkClip(seen, options, error))
        return false;
    // A key script may be a recording that gives them; that is settled once it is read.
    if (seen.count("--keys") != 0)
        return !options.framesGiven || clipStartsInRun(options, error);
    if (!options.seedGiven) {
        error = "--seed is required";
        return false;
    }
    if (!options.framesGiven) {
        error = "--frames is required";
        return false;
    }
    return clipStartsInRun(options, error);
}

bool clipStartsInRun(const ReplayOptions& options, std::string& error)
{
    if ((options.clip.path.empty() && options.videoPath.empty()) || options.clip.from <= options.frames)
        return true;
    error = "--clip-from " + std::to_string(options.clip.from) + " is after the last frame, " +
            std::to_string(options.frames);
    return false;
}
