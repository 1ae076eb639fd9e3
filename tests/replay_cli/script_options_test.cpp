// ringmote-replay --keys REC: the seed and the frame count from a recording,
// unless the command line gives them.
#include "replay_cli/script_options.h"

#include "replay_cli/command_line.h"
#include "support/one_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One pairing of command line and script. Seed and frames are compared only when ok is true, and
// named only when it is false.
struct Case {
    std::vector<const char*> args;
    std::string script;
    bool ok;
    uint32_t seed;
    uint64_t frames;
    std::string named;  // what a refusal must mention
};

TEST(ScriptOptions, RecordingFillsInWhatTheCommandLineLeavesOut)
{
    // The first line is what makes a script a recording. The plain text below has the same seed
    // and frames lines but not that one, so they fill in nothing.
    const std::string recording = "# ringmote recording\n# seed 77\n5 1\n# frames 90\n";
    // Without a closing frames line the count can only come from --frames.
    const std::string cutShort = "# ringmote recording\n# seed 77\n5 1\n";
    const std::string noSeed = "# ringmote recording\n# frames 90\n";
    const std::string plain = "# seed 77\n5 1\n# frames 90\n";
    // What the command line gives wins: 12 frames instead of the recorded 90. A seed given as 0
    // still counts as given and is not replaced by 77.
    const std::vector<Case> cases = {
        {{"--keys", "k"}, recording, true, 77, 90, ""},
        {{"--keys", "k", "--seed", "3"}, recording, true, 3, 90, ""},
        {{"--frames", "12", "--keys", "k"}, recording, true, 77, 12, ""},
        {{"--seed", "0", "--frames", "1", "--keys", "k"}, recording, true, 0, 1, ""},
        {{"--keys", "k", "--frames", "40"}, cutShort, true, 77, 40, ""},
        {{"--keys", "k"}, cutShort, false, 0, 0, "--frames"},
        {{"--keys", "k", "--frames", "5"}, noSeed, false, 0, 0, "--seed"},
        {{"--keys", "k", "--seed", "5"}, noSeed, true, 5, 90, ""},
        {{"--keys", "k"}, plain, false, 0, 0, "--seed"},
        {{"--keys", "k", "--seed", "1"}, plain, false, 0, 0, "--frames"},
        {{"--keys", "k", "--seed", "1", "--frames", "2"}, plain, true, 1, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"ringmote-replay"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(c.args) + " " + ::testing::PrintToString(c.script));
        ReplayOptions options;
        KeyScript script;
        std::string error;
        // With --keys present the parser lets a missing seed or frame count pass;
        // completeFromScript is what refuses it if the script cannot help. It needs both the
        // parsed options and the parsed script, so it comes last.
        ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
        ASSERT_TRUE(parseKeyScript(c.script, script, error)) << error;
        EXPECT_EQ(completeFromScript(options, script, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(options.seed, c.seed);
            EXPECT_EQ(options.frames, c.frames);
        } else {
            EXPECT_TRUE(isOneLine(error)) << error;
            // The refusal must name the option the user could add to make the line work.
            EXPECT_NE(error.find(c.named), std::string::npos) << error;
        }
    }
}

}  // namespace
