/*
 * Reads the replay tool's arguments from left to right into a ReplayOptions, stopping at the first
 * fault with a one-line error. Each option name picks a local flag, which catches a repeat and
 * later records whether the seed and frame count were given. Numbers are checked against a limit
 * per option, while file names are stored without being opened. Required options are judged after
 * the loop, since a key script anywhere on the line lifts the requirement.
 */
#include "command_line.h"

#include "replay/decimal.h"
#include "replay/quote.h"

#include <limits>

namespace {

// A decimal whole number no greater than limit.
bool parseNumber(const std::string& text, uint64_t limit, uint64_t& value)
{
    return parseDecimal(text, limit, value) == Decimal::ok;
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, ReplayOptions& options, std::string& error)
{
    options = ReplayOptions{};
    bool seenSeed = false, seenFrames = false, seenKeys = false, seenSummary = false, seenPng = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        bool* seen = nullptr;
        if (option == "--seed")
            seen = &seenSeed;
        else if (option == "--frames")
            seen = &seenFrames;
        else if (option == "--keys")
            seen = &seenKeys;
        else if (option == "--summary")
            seen = &seenSummary;
        else if (option == "--png")
            seen = &seenPng;
        else {
            error = "unknown argument " + quoted(option);
            return false;
        }
        if (*seen) {
            error = option + " given twice";
            return false;
        }
        *seen = true;
        if (option == "--summary") {
            options.summary = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--keys --summary" names a file
        // called --summary. The increment keeps the loop from reading it again as an option.
        const std::string value = argv[++i];
        uint64_t number = 0;
        if (option == "--seed") {
            if (!parseNumber(value, std::numeric_limits<uint32_t>::max(), number)) {
                error = "--seed takes a whole number from 0 to 4294967295, not " + quoted(value);
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
        } else if (option == "--frames") {
            // Zero parses but is refused, so after a successful return a frame count of 0 means
            // that --frames was left out.
            if (!parseNumber(value, std::numeric_limits<uint64_t>::max(), number) || number == 0) {
                error = "--frames takes a whole number of 1 or more, not " + quoted(value);
                return false;
            }
            options.frames = number;
        } else if (value.empty()) {
            error = option + " needs a file name";
            return false;
        } else if (option == "--keys") {
            options.keysPath = value;
        } else {
            options.pngPath = value;
        }
    }
    options.seedGiven = seenSeed;
    options.framesGiven = seenFrames;
    // A key script may be a recording that gives them; that is settled once it is read.
    if (seenKeys)
        return true;
    if (!seenSeed) {
        error = "--seed is required";
        return false;
    }
    if (!seenFrames) {
        error = "--frames is required";
        return false;
    }
    return true;
}
