// The game's recorder and player around a scripted stand-in for the live
// platform: what the recorder writes, and that playing a recording back gives
// the trace of the run it came from, line for line.
#include "core/frame_counter.h"
#include "replay/key_script.h"
#include "replay/recorder.h"
#include "replay/trace_log.h"
#include "support/program_run.h"
#include "support/scratch_file.h"
#include "support/scripted_platform.h"
#include "support/test_screen.h"
#include "watch/playback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int keyA = 'a';  // a key the game does not read

ViewerKeys noControlKeys()
{
    return ViewerKeys{};
}

// Frame k of a ScriptedPlatform (from 0) is frame k + 1 of the run.
void holdKeys(ScriptedPlatform& live, int from, int to, std::initializer_list<int> keys)
{
    for (int frame = from; frame <= to; ++frame)
        for (const int key : keys)
            live.holdKey(frame, key);
}

// Plays from the start of the program through `live` wrapped by a recorder and a
// trace log; returns the recording's text.
std::string recordRun(ScriptedPlatform& live, const ScratchFile& trace, uint32_t seed)
{
    live.keepRandom();
    ScratchFile recording;
    Recorder recorder(live.platform());
    TraceLog log(recorder.platform());
    std::string error;
    EXPECT_TRUE(recorder.create(recording.path, seed, error)) << error;
    EXPECT_TRUE(log.create(trace.path, error)) << error;
    runProgram(log.platform(), seed);
    EXPECT_TRUE(log.finish()) << log.error();
    EXPECT_TRUE(recorder.finish(frameCounter)) << recorder.error();
    return recording.text();
}

// Plays a recording back through `viewer`; returns the trace.
std::string playBack(const std::string& recordingText, ScriptedPlatform& viewer)
{
    KeyScript recording;
    std::string error;
    EXPECT_TRUE(parseKeyScript(recordingText, recording, error)) << error;
    EXPECT_TRUE(recording.seed.has_value());
    ScratchFile trace;
    viewer.keepRandom();
    TraceLog log(viewer.platform());
    EXPECT_TRUE(log.create(trace.path, error)) << error;
    Playback playback(viewer.platform(), recording, &log, noControlKeys);
    startTestProgram(recording.seed.value_or(0));
    playback.run();
    EXPECT_TRUE(log.finish()) << log.error();
    return trace.text();
}

std::string firstLines(const std::string& text, int count)
{
    size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

TEST(Recorder, WritesAnEntryForEveryFrameWhoseKeysOrCloseRequestsChanged)
{
    ScriptedPlatform live;
    holdKeys(live, 2, 4, {keyFirstPlayer});
    live.holdKey(5, keyA);
    live.sendEvent(6, quitEvent);
    holdKeys(live, 8, 11, {keyReturn});
    live.sendEvent(10, quitEvent);  // keys are not read in a close request's frame: R stays held
    live.sendEvent(10, quitEvent);
    holdKeys(live, 14, 15, {keyFirstPlayer, keyReturn});
    live.sendEvent(14, quitEvent);
    live.holdKey(19, keyEscape);
    ScratchFile trace;

    EXPECT_EQ(recordRun(live, trace, 42),
              "# ringmote recording\n"
              "# seed 42\n"
              "3 1\n"
              "6 -\n"
              "7 Q\n"
              "9 R\n"
              "11 RQ\n"
              "13 -\n"
              "15 Q\n"
              "16 1R\n"
              "17 -\n"
              "20 E\n"
              "# frames 20\n");
}

class LiveEqualsPlayback : public ::testing::Test {
protected:
    // Seed 1 with these keys: bursts of either key and both, two close requests.
    void SetUp() override
    {
        holdKeys(live, 30, 60, {keyFirstPlayer});
        holdKeys(live, 90, 100, {keyReturn});
        live.sendEvent(95, quitEvent);
        holdKeys(live, 150, 200, {keyFirstPlayer, keyReturn});
        live.sendEvent(260, quitEvent);
        holdKeys(live, 280, 281, {keyReturn});
        live.stopAfter(320);  // as if a signal ended the run: no Escape
        recording = recordRun(live, trace, 1);
        liveTrace = trace.text();
    }

    ScriptedPlatform live;
    ScratchFile trace;
    std::string recording;
    std::string liveTrace;
};

TEST_F(LiveEqualsPlayback, PlayingTheRecordingGivesTheLiveTraceAndHoldsItsLastFrame)
{
    ASSERT_NE(recording.find(" Q\n"), std::string::npos);
    ASSERT_NE(recording.find("\n# frames 320\n"), std::string::npos);
    ScriptedPlatform viewer;
    viewer.holdKeyFrom(0, keyFirstPlayer);  // the viewer's own keys are ignored
    viewer.sendEvent(40, 2);                // and so are their other events
    viewer.sendEvent(320, quitEvent);       // closing the window during the hold ends it
    EXPECT_EQ(playBack(recording, viewer), liveTrace);
    EXPECT_EQ(viewer.flips(), 320);
}

TEST_F(LiveEqualsPlayback, TheViewersEscapeOrCloseRequestEndsThePlaybackAfterItsFrame)
{
    ScriptedPlatform escaping;
    escaping.holdKey(99, keyEscape);
    EXPECT_EQ(playBack(recording, escaping), firstLines(liveTrace, 100));

    ScriptedPlatform closing;
    closing.sendEvent(200, quitEvent);
    EXPECT_EQ(playBack(recording, closing), firstLines(liveTrace, 201));
}

TEST(Playback, ARecordingEndedByItsEscapeEndsWithoutHolding)
{
    ScriptedPlatform live;
    holdKeys(live, 10, 20, {keyReturn});
    live.holdKey(50, keyEscape);
    ScratchFile trace;
    const std::string recording = recordRun(live, trace, 5);
    ASSERT_NE(recording.find("51 E\n# frames 51\n"), std::string::npos) << recording;
    ScriptedPlatform viewer;  // sends nothing: a hold would never end
    EXPECT_EQ(playBack(recording, viewer), trace.text());
    EXPECT_EQ(viewer.flips(), 51);
}

}  // namespace
