/*
 * Feeds tables of argument lists to parseCommandLine and checks the options or the error that come
 * back. Most tests go through parse, which adds a program name, builds an argv as main would get
 * it and returns the outcome in a Parsed; the video test calls the parser directly. Accepted lines
 * are compared option by option, while refused ones must give one printable line containing a
 * chosen piece of text. joined turns a row's arguments into a label, so that a failure in a loop
 * can be traced to its row.
 */
#include "replay_cli/command_line.h"

#include "support/one_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Each call to parse starts from a new one, so no option or message carries over from one row to
// the next.
struct Parsed {
    bool ok = false;
    ReplayOptions options;
    std::string error;
};

// Takes the arguments by value, because it inserts the program name and must leave the caller's
// row as it was.
Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "ringmote-replay");
    // These pointers refer to the characters inside args, so they are gathered only after the
    // insert, which may move the strings. The loop must take each string by reference, since a
    // pointer into a copy would dangle.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // Main's argv ends in a null pointer that argc does not count: for "--seed 1" the count is 3
    // and the array holds 4 pointers.
    argv.push_back(nullptr);
    Parsed result;
    result.ok = parseCommandLine(static_cast<int>(args.size()), argv.data(), result.options, result.error);
    return result;
}

// The brackets make empty arguments and stray spaces visible: "--seed" followed by " 1" becomes
// [--seed][ 1].
std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += "[" + a + "]";
    return text;
}

// An empty keys or png means that the line did not give that option.
struct GoodLine {
    std::vector<std::string> args;
    uint32_t seed;
    uint64_t frames;
    std::string keys;
    bool summary;
    std::string png;
};

TEST(CommandLine, AcceptsEveryOptionInAnyOrder)
{
    // The rows cover both ends of the ranges. 4294967295 is the largest seed that fits 32 bits,
    // while a frame count of 4294967296 needs the 64-bit field. Leading zeros do not mean octal:
    // "0010" is ten, not eight.
    const std::vector<GoodLine> lines = {
        {{"--seed", "1", "--frames", "10"}, 1, 10, "", false, ""},
        {{"--frames", "10", "--seed", "1"}, 1, 10, "", false, ""},
        {{"--seed", "0", "--frames", "1"}, 0, 1, "", false, ""},
        {{"--seed", "4294967295", "--frames", "3"}, 4294967295u, 3, "", false, ""},
        {{"--seed", "007", "--frames", "0010"}, 7, 10, "", false, ""},
        {{"--seed", "5", "--frames", "4294967296"}, 5, 4294967296ull, "", false, ""},
        {{"--summary", "--seed", "2", "--frames", "9"}, 2, 9, "", true, ""},
        {{"--seed", "3", "--keys", "run.keys", "--frames", "5", "--png", "out.png", "--summary"},
         3,
         5,
         "run.keys",
         true,
         "out.png"},
    };
    for (const GoodLine& line : lines) {
        SCOPED_TRACE(joined(line.args));
        const Parsed parsed = parse(line.args);
        // The options of a refused line are not worth comparing, so the test stops here and shows
        // the parser's message.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.options.seed, line.seed);
        EXPECT_EQ(parsed.options.frames, line.frames);
        EXPECT_EQ(parsed.options.keysPath, line.keys);
        EXPECT_EQ(parsed.options.summary, line.summary);
        EXPECT_EQ(parsed.options.pngPath, line.png);
    }
}

struct ClipLine {
    std::vector<std::string> args;  // after --seed 1 --frames 100
    // The values stand in the order path, from, to, every, scale, quality.
    ClipOptions clip;
};

TEST(CommandLine, ReadsTheClipOptionsAndDefaults)
{
    // The value that to holds when --clip-to is not given, so the span has no end of its own.
    constexpr uint64_t untilTheEnd = std::numeric_limits<uint64_t>::max();
    // The first row shows the defaults when no clip option is given; a quality of -1 lies outside
    // the accepted 0 to 100 and so marks it as not set. A span may be a single frame, as with 50
    // to 50. Its end may lie far beyond the 100 frames of the run, whereas a start beyond them is
    // refused in the table of bad lines.
    const std::vector<ClipLine> lines = {
        {{}, {"", 1, untilTheEnd, 1, 2, -1}},
        {{"--clip", "a.webp"}, {"a.webp", 1, untilTheEnd, 1, 2, -1}},
        {{"--clip-to", "50", "--clip", "b.webp", "--clip-from", "50"}, {"b.webp", 50, 50, 1, 2, -1}},
        {{"--clip", "c.webp", "--clip-from", "100", "--clip-to", "99999999999"},
         {"c.webp", 100, 99999999999, 1, 2, -1}},
        {{"--clip", "d.webp", "--clip-every", "508400", "--clip-scale", "4", "--clip-quality", "0"},
         {"d.webp", 1, untilTheEnd, 508400, 4, 0}},
        {{"--clip", "e.webp", "--clip-scale", "1", "--clip-quality", "100"}, {"e.webp", 1, untilTheEnd, 1, 1, 100}},
    };
    for (const ClipLine& line : lines) {
        std::vector<std::string> args = {"--seed", "1", "--frames", "100"};
        args.insert(args.end(), line.args.begin(), line.args.end());
        SCOPED_TRACE(joined(args));
        const Parsed parsed = parse(args);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.options.clip.path, line.clip.path);
        EXPECT_EQ(parsed.options.clip.from, line.clip.from);
        EXPECT_EQ(parsed.options.clip.to, line.clip.to);
        EXPECT_EQ(parsed.options.clip.every, line.clip.every);
        EXPECT_EQ(parsed.options.clip.scale, line.clip.scale);
        EXPECT_EQ(parsed.options.clip.quality, line.clip.quality);
    }
}

struct BadLine {
    std::vector<std::string> args;
    // Searched for anywhere in the message, so a row can ask for the option, the offending value
    // or a longer phrase.
    std::string named;  // what the message must mention
};

// The span options are accepted with --video alone, and one --clip-scale serves both outputs. The
// default scale does differ: 1 for a video, 2 for a clip.
TEST(CommandLine, AVideoSharesTheClipsSpanAndIsFullSizeUnlessScaled)
{
    ReplayOptions options;
    std::string error;
    const char* const alone[] = {"ringmote-replay", "--seed",      "1",  "--frames",     "90", "--video",
                                 "v.webm",          "--clip-from", "30", "--clip-every", "3"};
    // Unlike the argv that parse builds, this array has no null at its end, so the count alone
    // tells the parser where to stop.
    ASSERT_TRUE(parseCommandLine(std::size(alone), alone, options, error)) << error;
    EXPECT_EQ(options.videoPath, "v.webm");
    EXPECT_EQ(options.videoScale, 1);
    EXPECT_EQ(options.videoColours, VideoColours::everywhere);
    EXPECT_TRUE(options.videoSound);
    EXPECT_TRUE(options.clip.path.empty());
    // Steps are counted from the start of the span: from 30 by 3 takes 30 and 33. Frame 31 falls
    // between steps, and 27 is a whole step away but lies before the start.
    EXPECT_TRUE(options.clip.takes(30));
    EXPECT_TRUE(options.clip.takes(33));
    EXPECT_FALSE(options.clip.takes(31));
    EXPECT_FALSE(options.clip.takes(27));
    const char* const both[] = {"ringmote-replay", "--seed",        "1",      "--frames",     "90", "--video",
                                "v.mp4",           "--clip",        "c.webp", "--clip-scale", "4",  "--video-colours",
                                "exact",           "--video-sound", "off"};
    // The options still hold the first line's results when they are passed in, so the checks below
    // look only at values that this second line sets itself.
    ASSERT_TRUE(parseCommandLine(std::size(both), both, options, error)) << error;
    EXPECT_EQ(options.videoScale, 4);
    EXPECT_EQ(options.clip.scale, 4);
    EXPECT_EQ(options.videoColours, VideoColours::exact);
    EXPECT_FALSE(options.videoSound);
}

TEST(CommandLine, RefusesBadLinesWithOneLineNamingTheFault)
{
    // Rows run from missing and unknown options through repeats, missing values and malformed
    // numbers to options that need another one. A repeat is refused even when both values agree.
    // 4294967296 is one more than a 32-bit seed can hold, and 18446744073709551616 one more than a
    // 64-bit frame count can. Numbers are not all read alike: a seed of "007" is accepted, but a
    // clip scale of "02" is not. For --clip-every 508401 the message must state the limit, 508400,
    // rather than just repeat the value.
    const std::vector<BadLine> lines = {
        {{}, "--seed"},
        {{"--frames", "10"}, "--seed"},
        {{"--seed", "1"}, "--frames"},
        {{"--seed", "1", "--frames", "10", "--bogus"}, "--bogus"},
        {{"--seed", "1", "--frames", "10", "extra"}, "extra"},
        {{"-seed", "1", "--frames", "10"}, "-seed"},
        {{"--seed=1", "--frames", "10"}, "--seed=1"},
        {{"--SEED", "1", "--frames", "10"}, "--SEED"},
        {{"--seed", "1", "--seed", "1", "--frames", "10"}, "--seed"},
        {{"--seed", "1", "--frames", "10", "--frames", "10"}, "--frames"},
        {{"--seed", "1", "--frames", "10", "--summary", "--summary"}, "--summary"},
        {{"--seed", "1", "--frames", "10", "--keys", "a", "--keys", "b"}, "--keys"},
        {{"--seed", "1", "--frames", "10", "--png", "a", "--png", "a"}, "--png"},
        {{"--frames", "10", "--seed"}, "--seed"},
        {{"--seed", "1", "--frames"}, "--frames"},
        {{"--seed", "1", "--frames", "10", "--keys"}, "--keys"},
        {{"--seed", "1", "--frames", "10", "--png"}, "--png"},
        {{"--seed", "1", "--frames", "10", "--keys", ""}, "--keys"},
        {{"--seed", "1", "--frames", "10", "--png", ""}, "--png"},
        {{"--seed", "4294967296", "--frames", "10"}, "4294967296"},
        {{"--seed", "99999999999999999999999", "--frames", "10"}, "--seed"},
        {{"--seed", "-1", "--frames", "10"}, "-1"},
        {{"--seed", "+1", "--frames", "10"}, "+1"},
        {{"--seed", "0x10", "--frames", "10"}, "0x10"},
        {{"--seed", "1e3", "--frames", "10"}, "1e3"},
        {{"--seed", " 1", "--frames", "10"}, "--seed"},
        {{"--seed", "1 ", "--frames", "10"}, "--seed"},
        {{"--seed", "", "--frames", "10"}, "--seed"},
        {{"--seed", "--frames", "10"}, "--seed"},
        {{"--seed", "1", "--frames", "0"}, "--frames"},
        {{"--seed", "1", "--frames", "-5"}, "-5"},
        {{"--seed", "1", "--frames", "2.5"}, "2.5"},
        {{"--seed", "1", "--frames", "18446744073709551616"}, "--frames"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip", "b.webp"}, "--clip"},
        {{"--seed", "1", "--frames", "10", "--clip"}, "--clip"},
        {{"--seed", "1", "--frames", "10", "--clip", ""}, "--clip"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-scale", "3"}, "--clip-scale"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-scale", "02"}, "02"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-quality", "101"}, "--clip-quality"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-quality", "-1"}, "-1"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-every", "0"}, "--clip-every"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-every", "508401"}, "508400"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-from", "0"}, "--clip-from"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-to", "0"}, "--clip-to"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-from", "6", "--clip-to", "5"}, "--clip-to 5"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-from", "11"}, "--clip-from 11"},
        {{"--seed", "1", "--frames", "10", "--clip-from", "2"}, "--clip-from needs --clip"},
        {{"--seed", "1", "--frames", "10", "--clip-quality", "50"}, "--clip-quality needs --clip"},
        {{"--seed", "1", "--frames", "10", "--video", "v.mp4", "--clip-quality", "50"}, "--clip-quality needs --clip"},
        {{"--seed", "1", "--frames", "10", "--video", "v.mp4", "--video", "w.mp4"}, "--video"},
        {{"--seed", "1", "--frames", "10", "--video", ""}, "--video"},
        {{"--seed", "1", "--frames", "10", "--video", "v.mp4", "--video-colours", "444"}, "everywhere or exact"},
        {{"--seed", "1", "--frames", "10", "--video-colours", "exact"}, "--video-colours needs --video"},
        {{"--seed", "1", "--frames", "10", "--video", "v.mp4", "--video-sound", "Off"}, "on or off, not 'Off'"},
        {{"--seed", "1", "--frames", "10", "--video", "v.mp4", "--video-sound", ""}, "on or off"},
        {{"--seed", "1", "--frames", "10", "--video-sound", "on"}, "--video-sound needs --video"},
        {{"--seed", "1", "--frames", "10", "--video", "v.mp4", "--clip-from", "11"}, "--clip-from"},
        {{"--seed", "1", "--frames", "10", "--clip", "a.webp", "--clip-every", "2", "--clip-every", "2"},
         "--clip-every"},
        // The flag takes no value: what follows it is one more argument.
        {{"--seed", "1", "--frames", "10", "--summary", "yes"}, "yes"},
        {{"--seed", "1", "--frames", "10", "--summary=1"}, "--summary=1"},
    };
    for (const BadLine& line : lines) {
        SCOPED_TRACE(joined(line.args));
        const Parsed parsed = parse(line.args);
        // These checks do not stop the loop, so one run reports every row that goes wrong.
        EXPECT_FALSE(parsed.ok);
        // isOneLine also rejects an empty string, so a refusal without a message fails here.
        EXPECT_TRUE(isOneLine(parsed.error)) << parsed.error;
        EXPECT_NE(parsed.error.find(line.named), std::string::npos) << parsed.error;
    }
}

// As in the game: --help and --version act where they stand, whatever follows them.
TEST(CommandLine, HelpAndVersionActWhereTheyStand)
{
    using Request = ReplayOptions::Request;
    // The first of the two options to be reached decides: --version before --help gives version.
    // The third row has no --frames and ends in an unknown option, yet it succeeds, because
    // neither fault counts once --help has been met. An ordinary line leaves the request at run.
    const std::vector<std::pair<std::vector<std::string>, Request>> lines = {
        {{"--help"}, Request::help},
        {{"--version"}, Request::version},
        {{"--seed", "1", "--help", "--no-such-option"}, Request::help},
        {{"--version", "--help"}, Request::version},
        {{"--seed", "1", "--frames", "2"}, Request::run},
    };
    for (const auto& [args, request] : lines) {
        const Parsed parsed = parse(args);
        EXPECT_TRUE(parsed.ok) << joined(args) << ": " << parsed.error;
        EXPECT_EQ(parsed.options.request, request) << joined(args);
    }
    // The reverse order: the unknown argument comes first, so the line is refused before --help is
    // reached.
    const Parsed late = parse({"--no-such-option", "--help"});
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.error, "unknown argument '--no-such-option'");
}

TEST(CommandLine, MessagesStayOneLineForBinaryArguments)
{
    // Control bytes appear in an unknown argument as well as in the values of --seed and --frames,
    // since each of these may be quoted in a message. isOneLine rejects bytes below 0x20 and 0x7f
    // but lets those from 0x80 up through, so the test does not settle how the latter are shown.
    const std::vector<std::vector<std::string>> lines = {
        {"--seed", "1", "--frames", "10", "\n--seed\r\x1b[2J"},
        {"--seed", std::string("1\n2"), "--frames", "10"},
        {"--seed", "1", "--frames", "\x7f\x01\xff\xfe"},
        {"\xc3\xa9\xe2\x80\xa8", "--seed", "1", "--frames", "10"},
        {"--seed", "1", "--frames", "10", std::string(5000, '\n')},
    };
    for (const auto& args : lines) {
        const Parsed parsed = parse(args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_TRUE(isOneLine(parsed.error)) << parsed.error;
        // Quoted in full, the argument of 5000 newlines would exceed this bound even at one
        // character per byte, so the message has to shorten it.
        EXPECT_LT(parsed.error.size(), 400u) << "a huge argument should not flood the message";
    }
}

}  // namespace
