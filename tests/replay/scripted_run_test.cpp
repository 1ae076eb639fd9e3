// A scripted run hands every frame to each of its sinks, marks the run's last, stops
// where a sink fails, and its trace sink prints what the replay tool prints.
#include "replay/scripted_run.h"

#include "match/game_state.h"
#include "replay/key_script.h"
#include "replay/trace_sink.h"
#include "support/file_size_limit.h"
#include "support/program_run.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The clock stays at 0 and this platform supplies no input of its own, so two runs with the same
// script and arguments differ in nothing that comes from here. The trace tests rely on that when
// they compare the text of separate runs.
Platform headless()
{
    return Platform{
        .context = nullptr,
        .readInput = [](void*, const GameState&) { return FrameInput{}; },
        .ticks = [](void*) { return uint32_t{0}; },
        .flip = [](void*) {},
        .afterFlip = nullptr,
        .paced = false,
        .delay = nullptr,
    };
}

// Notes every frame it is shown; fails at failAt (0: never).
struct CountingSink {
    // Frames count from 1, so 0 matches none of them. It also makes finish succeed.
    uint64_t failAt = 0;
    std::vector<uint64_t> frames;
    std::vector<bool> lasts;
    bool finished = false;

    // The context is this object's own address, so the CountingSink must neither move nor die
    // while a run may still call the sink. The lambdas capture nothing and reach the counts
    // through self.
    FrameSink sink()
    {
        return FrameSink{
            .context = this,
            .open = [](void*, std::string&) { return true; },
            .frameShown =
                [](void* self, const GameState&, uint64_t frame, bool last) {
                    auto* counting = static_cast<CountingSink*>(self);
                    counting->frames.push_back(frame);
                    counting->lasts.push_back(last);
                    // The failing frame is noted before the failure is returned: with failAt 4,
                    // frames ends up holding 1, 2, 3 and 4.
                    return frame != counting->failAt;
                },
            .finish =
                [](void* self, std::string& error) {
                    auto* counting = static_cast<CountingSink*>(self);
                    counting->finished = true;
                    // The text is set even when finish succeeds, so only the return value tells
                    // the two outcomes apart.
                    error = "finish failed";
                    return counting->failAt == 0;
                },
        };
    }
};

KeyScript scriptOf(const std::string& text)
{
    KeyScript script;
    std::string error;
    // An ASSERT needs a function returning void, so a script that fails to parse marks the test
    // failed but still returns here.
    EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
    return script;
}

}  // namespace

TEST(ScriptedRun, EverySinkSeesEveryFrameAndTheLastIsMarked)
{
    // Neither key is E, so the run goes on to its limit of 20 frames.
    const KeyScript script = scriptOf("5 1\n12 R\n");
    ScriptedRun run(script, 20, false);
    CountingSink first;
    CountingSink second;
    run.addSink(first.sink());
    run.addSink(second.sink());
    std::string error;
    ASSERT_TRUE(run.openSinks(error));
    runProgram(run.platform(headless()), 3);
    ASSERT_EQ(first.frames.size(), 20u);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.frames.front(), 1u);
    EXPECT_EQ(first.frames.back(), 20u);
    // Together with the check on lasts.back(), a count of one proves that no frame before the 20th
    // was marked last.
    EXPECT_EQ(std::count(first.lasts.begin(), first.lasts.end(), true), 1);
    EXPECT_TRUE(first.lasts.back());
}

TEST(ScriptedRun, EscapeEndsTheRunAndAFailingSinkStopsIt)
{
    const KeyScript escape = scriptOf("7 E\n");
    ScriptedRun escaped(escape, 100, false);
    CountingSink sink;
    escaped.addSink(sink.sink());
    runProgram(escaped.platform(headless()), 3);
    // The frame on which Escape is pressed is still shown, and it is marked last although the
    // limit of 100 is far off.
    EXPECT_EQ(sink.frames.size(), 7u);
    EXPECT_TRUE(sink.lasts.back());

    const KeyScript none = scriptOf("");
    ScriptedRun failing(none, 100, false);
    CountingSink fails;
    fails.failAt = 4;
    CountingSink after;
    failing.addSink(fails.sink());
    failing.addSink(after.sink());
    runProgram(failing.platform(headless()), 3);
    // Sinks are served in the order they were added. On frame 4 the first one fails, so the second
    // has seen only frames 1 to 3.
    EXPECT_EQ(fails.frames.size(), 4u);
    EXPECT_EQ(after.frames.size(), 3u) << "a sink after the failing one misses the failed frame";
    // Finishing stops at the first sink that fails; the ones after it are left unfinished.
    std::string error;
    EXPECT_FALSE(failing.finishSinks(error));
    EXPECT_EQ(error, "finish failed");
    EXPECT_TRUE(fails.finished);
    EXPECT_FALSE(after.finished);
}

TEST(ScriptedRun, ASummaryIsTheFullTracesLastLine)
{
    const KeyScript script = scriptOf("3 1\n40 -\n");
    std::string full;
    std::string summary;
    // Each pass builds a fresh run with the same script and arguments, so the only difference
    // between the two texts is onlyLast.
    for (auto [lines, onlyLast] : {std::pair{&full, false}, std::pair{&summary, true}}) {
        ScriptedRun run(script, 60, false);
        TraceSink trace(lines, onlyLast);
        run.addSink(trace.sink());
        runProgram(run.platform(headless()), 11);
        std::string error;
        EXPECT_TRUE(run.finishSinks(error)) << error;
    }
    ASSERT_EQ(std::count(full.begin(), full.end(), '\n'), 60);
    ASSERT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
    EXPECT_TRUE(full.ends_with(summary));
    EXPECT_TRUE(summary.starts_with("f=60 "));
}

TEST(ScriptedRun, ATraceCutShortByTheDiskEndsOnAWholeLine)
{
    const KeyScript script = scriptOf("3 1\n40 -\n");
    // This trace goes to memory and meets no size limit, so it serves as the reference that the
    // cut file must be a prefix of.
    std::string whole;
    {
        ScriptedRun run(script, 60, false);
        TraceSink trace(&whole, false);
        run.addSink(trace.sink());
        runProgram(run.platform(headless()), 11);
    }
    // Written afresh, and appended to a file that holds a line already (as `>>` does).
    for (const char* mode : {"w", "a"}) {
        ScratchFile file;
        const std::string before = mode[0] == 'a' ? "kept\n" : "";
        // The temporary stream closes at the end of this statement, so the kept line is in the
        // file before fopen opens it again.
        std::ofstream(file.path) << before;
        std::FILE* stream = std::fopen(file.path.c_str(), mode);
        ASSERT_NE(stream, nullptr);
        ScriptedRun run(script, 60, false);
        TraceSink trace(stream, false);
        run.addSink(trace.sink());
        std::string error;
        {
            // Room for a few lines and part of the next.
            const FileSizeLimit limit(before.size() + 3 * whole.find('\n') + 40);
            // Running and finishing both happen under the limit, because stdio may hold text in
            // its buffer and meet the full file only when it is flushed.
            runProgram(run.platform(headless()), 11);
            EXPECT_FALSE(run.finishSinks(error));
        }
        EXPECT_EQ(error, "cannot write the trace: File too large") << mode;
        const std::string text = file.text();
        // In append mode the line already there must survive when the trace is cut back to a whole
        // line. The substr below also needs this prefix to be present.
        ASSERT_TRUE(text.starts_with(before)) << mode;
        const std::string written = text.substr(before.size());
        EXPECT_GE(std::count(written.begin(), written.end(), '\n'), 2) << mode;
        EXPECT_TRUE(written.ends_with('\n')) << mode << ": the trace ends mid-line";
        EXPECT_TRUE(whole.starts_with(written)) << mode;
    }
}
