// A paused frame waits inside its input, before any of its work: the run's trace
// and its recording are those of the same keys without the pause, and while
// paused the picture is shown again with "PAUSED" over it.
#include "desktop/pause_gate.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"
#include "replay/recorder.h"
#include "replay/trace_log.h"
#include "support/program_run.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t seed = 61;
constexpr int frames = 30;

// Counts the flips below the hud: the frames' own and the paused picture's.
struct FlipCounter {
    explicit FlipCounter(const Platform& wrapped) : inner(wrapped) {}
    Platform platform()
    {
        Platform platform = passThrough(this);
        platform.flip = [](void* self) {
            auto* counter = static_cast<FlipCounter*>(self);
            ++counter->flips;
            counter->inner.flip(counter->inner.context);
        };
        return platform;
    }
    const Platform inner;
    int flips = 0;
};

// The inputs read so far, across the run: the asks below look at it.
int inputsRead = 0;
// Pause asked at the 8th read of the input, played on at the 12th: three paused pictures.
bool askedToPause()
{
    return inputsRead == 8;
}
bool askedToResume()
{
    return inputsRead == 12;
}

struct PausedRun {
    std::string trace;
    std::string recording;
    int flips = 0;
    int pauses = 0;
};

// Keys by frame number, whatever else flips: the first player's key from frame 4 to 19,
// Return in frame 17; the run ends after `frames` frames.
FrameInput keysOfFrame(void*, const GameState&)
{
    ++inputsRead;
    FrameInput input;
    input.firstPlayer = frameCounter >= 4 && frameCounter < 20;
    input.secondPlayer = frameCounter == 17;
    return input;
}

PausedRun play(bool withGate)
{
    inputsRead = 0;
    const Platform keyboard{
        .context = nullptr,
        .readInput = keysOfFrame,
        .ticks = [](void*) { return uint32_t{0}; },
        .flip = [](void*) {},
        .afterFlip = [](void*, const GameState&) { return frameCounter < frames; },
        .paced = false,
        .delay = nullptr,
    };
    PauseGate gate(keyboard, PauseGate::Asks{.pause = askedToPause, .resume = askedToResume});
    Recorder recorder(withGate ? gate.platform() : keyboard);
    ScratchFile recording;
    ScratchFile trace;
    std::string error;
    EXPECT_TRUE(recorder.create(recording.path, seed, error)) << error;
    TraceLog log(recorder.platform());
    EXPECT_TRUE(log.create(trace.path, error)) << error;
    FlipCounter counter(log.platform());
    StatusHud hud(counter.platform(), false, nullptr);
    gate.showOn(hud);
    runProgram(hud.platform(), seed);
    EXPECT_TRUE(log.finish());
    EXPECT_TRUE(recorder.finish(frames));
    return PausedRun{trace.text(), recording.text(), counter.flips, gate.pauses()};
}

TEST(PauseGate, APausedRunHasTheTraceAndRecordingOfTheSameKeysUnpaused)
{
    const PausedRun plain = play(false);
    const PausedRun paused = play(true);
    EXPECT_EQ(paused.pauses, 1);
    EXPECT_EQ(plain.pauses, 0);
    EXPECT_EQ(paused.trace, plain.trace);
    EXPECT_EQ(paused.recording, plain.recording);
    // Each frame flips once; the pause showed its picture once per read while it waited.
    EXPECT_EQ(plain.flips, frames);
    EXPECT_EQ(paused.flips, frames + 4);
}

}  // namespace
