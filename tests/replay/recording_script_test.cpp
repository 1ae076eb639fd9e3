// Recordings (key scripts with their seed and last frame) and the streamed
// reading of scripts: line-length limit, 64-bit line numbers, large scripts.
#include "replay/key_script.h"
#include "support/one_line.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok = false;
    KeyScript script;
    std::string error;
};

// Parses from memory. Tests run the same text through this and streamed() and expect the same
// result, so the two ways of reading cannot drift apart.
Parsed parsed(const std::string& text)
{
    Parsed result;
    result.ok = parseKeyScript(text, result.script, result.error);
    return result;
}

// The same text read through a stream, line by line, as files are read.
Parsed streamed(const std::string& text)
{
    Parsed result;
    std::FILE* in = std::tmpfile();
    EXPECT_NE(in, nullptr);
    if (in == nullptr)
        return result;
    // Written by length, not as a C string, so that texts with NUL bytes reach the reader whole.
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), in), text.size());
    // Going back to the start is needed to read what was just written, and C also requires a
    // reposition between writing and reading on one stream.
    std::rewind(in);
    result.ok = readKeyScript(in, result.script, result.error);
    std::fclose(in);
    return result;
}

TEST(Recording, HeaderLinesGiveSeedAndLastFrame)
{
    struct Good {
        std::string text;
        bool isRecording;
        // Optional, so that a recording with seed 0 is told apart from one without a seed line.
        std::optional<uint32_t> seed;
        std::optional<int32_t> lastFrame;
        size_t entries;
    };
    // Numbers are decimal even with leading zeros: "007" is 7 and "0010" is 10, not octal 8. The
    // seed reaches the top of 32 unsigned bits, 4294967295. The header lines count as such only
    // after the recording mark; without it even "# frames x" is a plain comment.
    const std::vector<Good> goods = {
        {"# ringmote recording\n# seed 1734254400\n100 1\n131 -\n2100 Q\n2960 E\n# frames 2960\n", true, 1734254400u,
         2960, 4},
        // Cut short: no frames line.
        {"# ringmote recording\n# seed 0\n5 R\n", true, 0u, std::nullopt, 1},
        {"# ringmote recording\r\n# seed 4294967295\r\n# frames 1\r\n", true, 4294967295u, 1, 0},
        // Other comments and blank lines anywhere, blank lines after the frames line.
        {"# ringmote recording\n\n# made on a Tuesday\n# seed 7\n  # note\n3 1\n# frames 9\n\n \t\n", true, 7u, 9, 1},
        {"# ringmote recording\n# seed 007\n# frames 0010\n", true, 7u, 10, 0},
        {"# ringmote recording\n", true, std::nullopt, std::nullopt, 0},
        {"# ringmote recording\n# frames 3\n", true, std::nullopt, 3, 0},
        // Outside a recording these are ordinary comments.
        {"# seed 5\n# frames x\n#seed\n1 1\n# seed 6\n", false, std::nullopt, std::nullopt, 1},
        // Hand-written scripts may end without a newline.
        {"10 1\n20 R", false, std::nullopt, std::nullopt, 2},
        {"# seed 5\n# just a comment", false, std::nullopt, std::nullopt, 0},
    };
    for (const Good& good : goods) {
        SCOPED_TRACE(::testing::PrintToString(good.text));
        for (const Parsed& p : {parsed(good.text), streamed(good.text)}) {
            ASSERT_TRUE(p.ok) << p.error;
            EXPECT_EQ(p.script.isRecording, good.isRecording);
            EXPECT_EQ(p.script.seed, good.seed);
            EXPECT_EQ(p.script.lastFrame, good.lastFrame);
            EXPECT_EQ(p.script.entries.size(), good.entries);
        }
    }
}

TEST(Recording, RefusesMalformedRepeatedAndMisplacedHeaderLines)
{
    const std::string head = "# ringmote recording\n";
    const std::vector<std::pair<std::string, int>> bads = {
        {head + "# seed\n", 2},
        {head + "# seed \n", 2},
        {head + "# seed x\n", 2},
        {head + "# seed -1\n", 2},
        {head + "# seed 4294967296\n", 2},
        {head + "#seed 5\n", 2},
        {head + "#  seed 5\n", 2},
        {head + "# seed  5\n", 2},
        {head + "# seed 5 \n", 2},
        {head + "# seed\t5\n", 2},
        {head + "  # seed 5\n", 2},
        {head + "# seed 5 6\n", 2},
        {head + "# seed 5\n# seed 5\n", 3},
        {head + "1 1\n# seed 5\n", 3},
        {head + "# frames 0\n", 2},
        {head + "# frames 2147483648\n", 2},
        {head + "# frames ten\n", 2},
        {head + "# frames 5\n# frames 5\n", 3},
        {head + "# frames 5\n6 1\n", 3},
        {head + "# frames 5\n# later\n", 3},
        {head + "# frames 5\n# seed 1\n", 3},
        {head + "10 1\n# frames 9\n", 3},
        {head + "# seed 1\n" + head, 3},
        // The mark belongs on the first line, or nowhere.
        {"1 1\n# ringmote recording\n", 2},
        {"\n# ringmote recording\n# seed 1\n", 2},
    };
    for (const auto& [text, line] : bads) {
        SCOPED_TRACE(::testing::PrintToString(text));
        for (const Parsed& p : {parsed(text), streamed(text)}) {
            EXPECT_FALSE(p.ok);
            EXPECT_TRUE(isOneLine(p.error)) << p.error;
            // rfind with position 0 can match at the start alone, so this checks that the error
            // begins with the line number, a colon and a space.
            EXPECT_EQ(p.error.rfind(std::to_string(line) + ": ", 0), 0u) << p.error;
        }
    }
}

// A recording cut by a full disk, or mangled by an editor, is refused for what
// happened to it, never read as some other entry or as a plain script.
TEST(Recording, CutAndMangledLinesAreRefusedForTheirCause)
{
    const std::string head = "# ringmote recording\n# seed 3\n";
    const std::string cut =
        ": the line is cut short (no newline at its end): the recording was cut off while "
        "it was written";
    const std::string bareCr =
        ": a carriage return inside the line: lines must end in a newline (LF or CR LF), not a bare CR";
    // "2016 1" would be a valid entry by itself, so the missing newline is the sole sign that its
    // R was lost; a plain script may end that way, a recording may not. Tabs in a quoted line
    // appear as \x09, which keeps the error free of control bytes. One literal is split after \xBF
    // because the hex escape would otherwise swallow the digits of "10 1".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {head + "10 1\n2016 1", "4" + cut},  // "2016 1R" cut short
        {head + "10 1\n201", "4" + cut},
        {head + "10 1\n2016 1R\n# frames 20", "5" + cut},  // "# frames 2016" cut short
        {head + "10 1\r\n# fr", "4" + cut},
        {"# ringmote recording\n# seed 17", "2" + cut},
        {"# ringmote recording", "1" + cut},
        {"\xEF\xBB\xBF# ringmote recording\n# seed 3\n10 1\n",
         "1: the file begins with a UTF-8 byte-order mark: save it without one"},
        {"\xEF\xBB\xBF"
         "10 1\n",
         "1: the file begins with a UTF-8 byte-order mark: save it without one"},
        {"# ringmote recording\r# seed 3\r10 1\r", "1" + bareCr},
        {"10 1\r20 -\r", "1" + bareCr},
        {head + "10 1\r20 -\n", "3" + bareCr},
        {"#\tringmote\trecording\n# seed 3\n",
         "1: '# ringmote recording' must be written exactly, with single spaces and no tabs"},
        {" # ringmote recording\n# seed 5\n",
         "1: '# ringmote recording' must be written exactly, with single spaces and no tabs"},
        {"# ringmote recording\n#\tseed\t3\n",
         "2: malformed '#\\x09seed\\x093': expected '# seed N', N from 0 to 4294967295, with single spaces and "
         "no tabs"},
        {head + "# frames\t5\n",
         "3: malformed '# frames\\x095': expected '# frames N', N from 1 to 2147483647, with single spaces and no "
         "tabs"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        for (const Parsed& p : {parsed(text), streamed(text)}) {
            EXPECT_FALSE(p.ok);
            // The whole message is compared, not just the line number, because the stated cause is
            // what this test is about.
            EXPECT_EQ(p.error, error);
        }
    }
}

TEST(Recording, EntryLinesReadBackAsTheyWereWritten)
{
    std::string text = std::string(recordingMarker) + "\n" + seedLine(31337) + "\n";
    std::vector<KeyEntry> written;
    // The four low bits of the counter stand for the four keys, so all 16 combinations are
    // written, including none, which is spelled "-".
    for (int keys = 0; keys < 16; ++keys) {
        KeyEntry entry;
        // Frames must start at 1 or later and rise from entry to entry; these run from 1 to 15001.
        entry.frame = 1 + keys * 1000;
        entry.keys.firstPlayer = (keys & 1) != 0;
        entry.keys.secondPlayer = (keys & 2) != 0;
        entry.keys.escape = (keys & 4) != 0;
        entry.keys.closeRequested = (keys & 8) != 0;
        written.push_back(entry);
        text += keyEntryLine(entry) + "\n";
    }
    text += lastFrameLine(2147483647) + "\n";
    const Parsed p = parsed(text);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.script.seed, 31337u);
    EXPECT_EQ(p.script.lastFrame, 2147483647);
    ASSERT_EQ(p.script.entries.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        const KeyEntry& a = written[i];
        const KeyEntry& b = p.script.entries[i];
        // The text is compared as well as the fields, so that a key lost both in writing and in
        // reading back does not go unseen here; the two literal lines below fix the exact spelling
        // at both ends.
        EXPECT_EQ(keyEntryLine(a), keyEntryLine(b));
        EXPECT_TRUE(a.frame == b.frame && a.keys == b.keys)
            << keyEntryLine(a);
    }
    EXPECT_EQ(keyEntryLine(written[0]), "1 -");
    EXPECT_EQ(keyEntryLine(written[15]), "15001 1REQ");
}

TEST(ScriptLines, LinesLongerThanTheLimitAreRefusedWithTheirNumber)
{
    // Trailing blanks are allowed after an entry, so this stays a valid line while filling the
    // limit exactly: 3 bytes of entry and the rest spaces. The newline itself is not counted, but
    // one more space or a carriage return goes over.
    const std::string longest = "5 1" + std::string(longestScriptLine - 3, ' ');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 -\n" + longest + "\n", ""},                    // exactly at the limit
        {"1 -\n" + longest + "\r\n", "2: line too long"},  // the carriage return counts
        {"1 -\n" + longest + " \n", "2: line too long"},
        {"1 -\n" + longest + " ", "2: line too long"},  // no newline at the end
        {"# " + std::string(5000, 'x') + "\n1 1\n", "1: line too long"},
        {std::string(100000, '\0'), "1: line too long"},
        {"\n\n\n" + std::string(4097, '\n') + "7 R\n", ""},  // many short lines are fine
    };
    for (const auto& [text, error] : cases) {
        // Cut to 40 bytes, since some of these texts are 100000 bytes long and would flood the
        // failure output.
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
        for (const Parsed& p : {parsed(text), streamed(text)}) {
            EXPECT_EQ(p.ok, error.empty()) << p.error;
            EXPECT_EQ(p.error, error);
        }
    }
}

TEST(ScriptLines, LineNumbersCountOnPastThirtyTwoBits)
{
    struct Case {
        uint64_t first;
        std::vector<std::string> lines;
        std::string error;
    };
    // The number given is that of the first line added, comments and blank lines counting too. In
    // the first case "2 E" is the fourth line, 2147483646 + 3 = 2147483649. In the second, x falls
    // on 2 to the power 32, where a 32-bit counter would show 0. The third ends on the largest
    // 64-bit value.
    const std::vector<Case> cases = {
        {2147483646, {"# start", "1 1", "2 R", "2 E"}, "2147483649: frame 2 does not rise above frame 2"},
        {4294967295, {"1 1", "x"}, "4294967296: expected a frame number and keys"},
        {18446744073709551614ull,
         {"", "1 y"},
         "18446744073709551615: unknown key 'y' (keys are 1, R, E, Q, or - for none)"},
    };
    for (const Case& c : cases) {
        KeyScript script;
        KeyScriptParser parser(script, c.first);
        std::string error;
        bool ok = true;
        // The && stops feeding lines after the first refusal, so the error kept is the one from
        // that line.
        for (const std::string& line : c.lines)
            ok = ok && parser.addLine(line, error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    }
    KeyScript script;
    KeyScriptParser parser(script, 3000000000ull);
    std::string error;
    // No line has been added yet, so the refusal must carry the starting number itself: the long
    // line is the one about to be read.
    parser.refuseLongLine(error);
    EXPECT_EQ(error, "3000000000: line too long");
}

TEST(ScriptFiles, TwoMillionEntriesAreRead)
{
    ScratchFile file;
    std::FILE* out = std::fopen(file.path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // Spelled in the order keyEntryLine writes, so the lines can be compared as text later. With i
    // % 5 the first entry is "3 -" and the fifth "15 1".
    const char* const keys[] = {"1", "-", "R", "1RE", "Q"};
    constexpr int count = 2000000;
    std::fputs("# ringmote recording\n# seed 9\n", out);
    for (int i = 1; i <= count; ++i)
        std::fprintf(out, "%d %s\n", i * 3, keys[i % 5]);
    std::fprintf(out, "# frames %d\n", count * 3);
    // Closing flushes what is still buffered, so it must come before the file is loaded, and its
    // result is checked because a full disk may show up only here.
    ASSERT_EQ(std::fclose(out), 0);

    KeyScript script;
    std::string error;
    ASSERT_TRUE(loadKeyScript(file.path, script, error)) << error;
    ASSERT_EQ(script.entries.size(), static_cast<size_t>(count));
    // Lines that straddle the reader's blocks come out whole.
    for (int i = 1; i <= count; ++i) {
        // Entry i sits at index i - 1. ASSERT stops at the first mismatch, where EXPECT could
        // print millions of failures.
        const KeyEntry& entry = script.entries[static_cast<size_t>(i - 1)];
        ASSERT_EQ(entry.frame, i * 3);
        ASSERT_EQ(keyEntryLine(entry), std::to_string(i * 3) + " " + keys[i % 5]);
    }
    EXPECT_EQ(script.lastFrame, count * 3);
}

TEST(ScriptFiles, FilesThatCannotBeReadOrParsedAreNamedInOneLine)
{
    ScratchFile bad;
    std::FILE* out = std::fopen(bad.path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("1 1\n\n3 x\n", out);
    ASSERT_EQ(std::fclose(out), 0);
    // /dev/zero never ends and holds no newline, so the length limit is what makes reading it
    // stop. The path is joined to the parser's own "line: message" text, which gives path:3: for
    // the bad file, its blank second line counted. A path that can't be read has no line to name,
    // so its error ends with the system's reason instead.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "/dev/zero:1: line too long"},
        {bad.path, bad.path + ":3: unknown key 'x' (keys are 1, R, E, Q, or - for none)"},
        {"/tmp", "cannot read key script '/tmp': Is a directory"},
        {"/no/such/file", "cannot read key script '/no/such/file': No such file or directory"},
    };
    for (const auto& [path, message] : cases) {
        KeyScript script;
        std::string error;
        EXPECT_FALSE(loadKeyScript(path, script, error));
        EXPECT_EQ(error, message);
    }
}

}  // namespace
