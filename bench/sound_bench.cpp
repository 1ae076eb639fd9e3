// The sound's cost per game frame: mixing a frame's 33 ms of samples (1584 at
// 48000 Hz) with every one of the mixer's voices busy, the worst the play can
// ask; compared with the screen-sized memset by scripts/bench-ratios.sh.
#include "sound/mixer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int samplesPerGameFrame = soundRate * 33 / 1000;

void mixFrameBench(benchmark::State& state)
{
    const EffectBank bank;
    Mixer mixer(bank);
    std::vector<int16_t> out(2 * samplesPerGameFrame);
    int next = 0;
    for (auto _ : state) {
        // Keep all sixteen voices sounding, spread across the screen.
        while (mixer.voicesPlaying() < Mixer::voiceCount) {
            mixer.start(SoundCue{static_cast<Effect>(next % effectCount), static_cast<int8_t>(next % 2),
                                 static_cast<int16_t>(next * 97 % 1024)});
            ++next;
        }
        mixer.mix(out.data(), samplesPerGameFrame);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(mixFrameBench)->Name("mixFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
