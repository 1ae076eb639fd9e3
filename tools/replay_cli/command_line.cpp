/*
 * Turns the replay tool's arguments into a ReplayOptions, or into one error line. The table drives
 * the reader, which hands back one option at a time; takeOption checks its value and stores it.
 * Checks between options wait until the arguments are used up, since options may come in either
 * order. The check of the clip's start against the frame count is also called from outside,
 * because a recording can supply that count after parsing.
 */
#include "replay_cli/command_line.h"

#include "io/option_table.h"
#include "io/quote.h"

#include <string_view>
#include <utility>

namespace {

// These values are the last column of the table: the reader returns them as the action, and seen()
// takes them to ask whether an option was given. A new option needs an enumerator, a row and a
// case in takeOption.
enum Option {
    seed,
    frames,
    keys,
    summary,
    png,
    clip,
    every,
    from,
    quality,
    scale,
    to,
    video,
    videoColours,
    videoSound,
    computer,
    untilWinner
};

// The span options stand in alphabetical order: the first given names the fault when they have no use.
constexpr OptionRow replayOptionTable[] = {
    {"--seed", OptionValue::required, false, seed},
    {"--frames", OptionValue::required, false, frames},
    {"--keys", OptionValue::required, false, keys},
    {"--summary", OptionValue::none, false, summary},
    {"--png", OptionValue::required, false, png},
    {"--clip", OptionValue::required, false, clip},
    {"--clip-every", OptionValue::required, false, every},
    {"--clip-from", OptionValue::required, false, from},
    {"--clip-quality", OptionValue::required, false, quality},
    {"--clip-scale", OptionValue::required, false, scale},
    {"--clip-to", OptionValue::required, false, to},
    {"--video", OptionValue::required, false, video},
    {"--video-colours", OptionValue::required, false, videoColours},
    {"--video-sound", OptionValue::required, false, videoSound},
    // --computer may name one player, then the other.
    {"--computer", OptionValue::required, true, computer},
    {"--until-winner", OptionValue::none, false, untilWinner},
};

// A file name: any argument but an empty one.
bool takeFileName(const std::string& option, const std::string& value, std::string& path, std::string& error)
{
    // On an empty value path keeps what it held, so emptiness can go on meaning that the output or
    // script was not asked for.
    if (value.empty())
        error = option + " needs a file name";
    else
        path = value;
    return !value.empty();
}

// Takes the option just read, with its value if it has one.
bool takeOption(const OptionReader& reader, ReplayOptions& options, std::string& error)
{
    constexpr uint64_t unbounded = std::numeric_limits<uint64_t>::max();
    const std::string& option = reader.argument();
    const char* const value = reader.value();
    uint64_t number = 0;
    switch (static_cast<Option>(reader.action())) {
        case seed:
            // Parsed into 64 bits first; the upper bound makes the narrowing below lossless, so
            // 4294967296 is refused instead of wrapping to 0.
            if (!takeWholeNumber(option, value, 0, std::numeric_limits<uint32_t>::max(), number, error))
                return false;
            options.seed = static_cast<uint32_t>(number);
            return true;
        case frames:
            return takeWholeNumber(option, value, 1, unbounded, options.frames, error);
        // Frames are numbered from 1, so 0 is refused here.
        case from:
            return takeWholeNumber(option, value, 1, unbounded, options.clip.from, error);
        case to:
            return takeWholeNumber(option, value, 1, unbounded, options.clip.to, error);
        case every:
            return takeWholeNumber(option, value, 1, longestClipEvery, options.clip.every, error);
        case scale:
            // The whole text is compared, so "04" or "2x" is refused and the digit arithmetic
            // below sees exactly one character: '4' - '0' gives 4.
            if (std::string_view(value) != "1" && std::string_view(value) != "2" && std::string_view(value) != "4") {
                error = "--clip-scale takes 1, 2 or 4, not " + quoted(value);
                return false;
            }
            // One option sets both scales. They are separate fields because their defaults differ:
            // 2 for the clip, 1 for the video.
            options.clip.scale = options.videoScale = value[0] - '0';
            return true;
        case quality:
            // The range starts at 0 because a negative quality means lossless, which is chosen by
            // leaving the option out.
            if (!takeWholeNumber(option, value, 0, 100, number, error))
                return false;
            options.clip.quality = static_cast<int>(number);
            return true;
        case computer:
            // The table lets this option repeat, so this can run more than once on the same
            // options.computer.
            return addComputerSide(value, options.computer, error);
        case keys:
            return takeFileName(option, value, options.keysPath, error);
        case png:
            return takeFileName(option, value, options.pngPath, error);
        case video:
            return takeFileName(option, value, options.videoPath, error);
        case videoColours:
            if (!videoColoursNamed(value, options.videoColours)) {
                error = "--video-colours takes everywhere or exact, not " + quoted(value);
                return false;
            }
            return true;
        case videoSound:
            if (std::string_view(value) != "on" && std::string_view(value) != "off") {
                error = "--video-sound takes on or off, not " + quoted(value);
                return false;
            }
            options.videoSound = std::string_view(value) == "on";
            return true;
        case clip:
            return takeFileName(option, value, options.clip.path, error);
        case summary:
            options.summary = true;
            return true;
        case untilWinner:
            options.untilWinner = true;
            return true;
    }
    // Each enumerator returns from its own case, so none of them gets here.
    return true;
}

// The clip's and the video's options agree with each other.
bool checkClip(const OptionReader& reader, const ReplayOptions& options, std::string& error)
{
    // Quality serves the clip alone, so --video does not excuse it, unlike the span and scale
    // options below.
    if (options.clip.path.empty() && reader.seen(quality)) {
        error = "--clip-quality needs --clip FILE";
        return false;
    }
    const std::pair<Option, const char*> videoOnly[] = {{videoColours, "--video-colours"},
                                                        {videoSound, "--video-sound"}};
    for (const auto& [option, name] : videoOnly) {
        // Asks whether the option was given, not what it holds: "--video-sound on" equals the
        // default but is still refused without a video.
        if (options.videoPath.empty() && reader.seen(option)) {
            error = std::string(name) + " needs --video FILE";
            return false;
        }
    }
    if (options.clip.path.empty() && options.videoPath.empty()) {
        for (const OptionRow& row : replayOptionTable) {
            // The trailing dash keeps --clip itself out. The table's order decides, not the
            // command line's: "--clip-to 9 --clip-from 3" alone is reported as --clip-from.
            if (std::string_view(row.name).starts_with("--clip-") && reader.seen(row.action)) {
                error = std::string(row.name) + " needs --clip FILE or --video FILE";
                return false;
            }
        }
        return true;
    }
    // Equal ends are allowed and take a single frame. With the defaults, 1 and the largest number,
    // giving just one end cannot fail here.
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
    // Starts from the defaults, so nothing left in the caller's struct survives.
    options = ReplayOptions{};
    OptionReader reader(argc, argv, replayOptionTable);
    OptionRead read = reader.next();
    for (; read == OptionRead::option; read = reader.next()) {
        if (!takeOption(reader, options, error))
            return false;
    }
    // Returns before the checks below, so --help works without --seed or --frames. Options before
    // it have already been taken, and a bad value among them has already been refused.
    if (read == OptionRead::help || read == OptionRead::version) {
        options.request = read == OptionRead::help ? ReplayOptions::Request::help : ReplayOptions::Request::version;
        return true;
    }
    if (read != OptionRead::end) {
        const std::string& option = reader.argument();
        error = read == OptionRead::unknown    ? "unknown argument " + quoted(option)
                : read == OptionRead::repeated ? option + " given twice"
                                               : option + " needs a value";
        return false;
    }
    // Recorded apart from the values because 0 is a valid seed and cannot stand for a missing one.
    options.seedGiven = reader.seen(seed);
    options.framesGiven = reader.seen(frames);
    if (!checkClip(reader, options, error))
        return false;
    // A key script may be a recording that gives them; that is settled once it is read.
    if (reader.seen(keys))
        return !options.framesGiven || clipStartsInRun(options, error);
    // Without a key script nothing else can supply these two, so both are required.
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
    // A clip may start on the last frame: with 300 frames, --clip-from 300 passes and 301 fails.
    // The count must be known by now, as its default of 0 would refuse every start.
    if ((options.clip.path.empty() && options.videoPath.empty()) || options.clip.from <= options.frames)
        return true;
    error = "--clip-from " + std::to_string(options.clip.from) + " is after the last frame, " +
            std::to_string(options.frames);
    return false;
}
