// The drawing primitives and the background field, each against the
// memset baseline that every ratio is taken from.
#include "core/frame_counter.h"
#include "gfx/disc.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "platform/video.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t screenBytes = static_cast<size_t>(screenWidth) * screenHeight * 4;

// The floor every figure is compared with: one plain pass over a buffer the size of the screen.
void memsetBaseline(benchmark::State& state)
{
    std::vector<uint8_t> buffer(screenBytes, 0);
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), value, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        value = (value + 1) & 0xff;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(screenBytes));
}
BENCHMARK(memsetBaseline)->Name("memset")->Unit(benchmark::kMicrosecond);

// The start-up computation of the whole field; main has built it once already.
void buildFieldBench(benchmark::State& state)
{
    for (auto _ : state) {
        buildField();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(buildFieldBench)->Name("buildField")->Unit(benchmark::kMicrosecond);

// One frame's sweep. The counter advances as in play, so the phase, the shade
// level and the colour change every 256 frames all come round.
void sweepFieldBench(benchmark::State& state)
{
    channelMask = {1, 0, 1};
    sweepReversed = 0;
    for (auto _ : state) {
        advanceFrameCounter();
        sweepField();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(sweepFieldBench)->Name("sweepField")->Unit(benchmark::kMicrosecond);

void fillEraseScreen(benchmark::State& state)
{
    channelMask = {0, 1, 1};
    for (auto _ : state) {
        fillErase(0, 0, screenWidth, screenHeight);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fillEraseScreen)->Name("fillErase")->Unit(benchmark::kMicrosecond);

void drawDiscOfRadius(benchmark::State& state, double radius)
{
    const uint32_t rim = mapColour(100, 0, 0);
    const uint32_t fill = mapColour(200, 200, 200);
    for (auto _ : state) {
        drawDisc(512, 384, radius, rim, fill);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(drawDiscOfRadius, head, 10.0)->Name("drawDisc/head_r10")->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(drawDiscOfRadius, follower, 3.0)->Name("drawDisc/follower_r3")->Unit(benchmark::kNanosecond);

}  // namespace
