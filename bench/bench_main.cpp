// Opens the dummy 1024x768x32 surface and builds the field before any
// benchmark runs, so each one measures only its own work.
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "platform/video.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Headless whatever the environment says: a benchmark never opens a window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    openScreen();
    seedRandom(1);
    buildField();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
