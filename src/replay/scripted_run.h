#pragma once
// A run played from a key script without a clock, for the replay tool and the
// page's test runs alike: the script's keys and close requests go into each
// frame's input, each frame is handed to the run's sinks after its flip, and the
// run ends after its last frame (its frame count, the game's Exit, or, when asked,
// the first frame of a winner screen) or when a sink fails.
#include "platform/platform.h"
#include "replay/frame_sink.h"
#include "replay/key_script.h"
#include "replay/script_input.h"

#include <array>
#include <cstddef>
#include <cstdint>

class ScriptedRun {
public:
    static constexpr size_t sinkLimit = 8;

    ScriptedRun(const KeyScript& keyScript, uint64_t frameCount, bool endAtWinner)
        : input(keyScript), frames(frameCount), untilWinner(endAtWinner)
    {
    }

    // A sink that takes every frame; at most sinkLimit of them.
    void addSink(const FrameSink& sink);
    // Opens every sink in the order added; on the first failure sets error and returns false.
    bool openSinks(std::string& error);
    // Finishes the sinks in the order added, up to the first that fails (error then says
    // why); the ones after it are left to discard their files.
    bool finishSinks(std::string& error);

    // A platform around `base`, which gives the clock, the flip and the pacing: the
    // run takes over the input and hands each frame to the sinks after the flip.
    Platform platform(const Platform& base);

    uint64_t framesRun() const { return played; }

    Platform inner{};  // the platform the run is built around

private:
    bool afterFlip(const GameState& game);

    ScriptInput input;
    const uint64_t frames;
    const bool untilWinner;
    std::array<FrameSink, sinkLimit> sinks{};
    size_t sinkCount = 0;
    uint64_t played = 0;
};
