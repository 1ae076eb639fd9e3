// What is drawn over the shown picture and put back after the flip, per frame:
// the colour-blind palette over a busy match and over the winner screen (the
// whole screen recoloured), the head markers, and the title screen's menu;
// each with its restore.
// Compared with the screen-sized memset by scripts/bench-ratios.sh.
#include "core/frame_counter.h"
#include "core/random.h"
#include "hud/head_markers.h"
#include "hud/palette.h"
#include "hud/shown_edits.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "match/match.h"
#include "platform/video.h"
#include "title/title_drawing.h"

#include <benchmark/benchmark.h>

namespace {

// Both players tap their keys for a while: the swarms spread out across the field.
constexpr int busyFrames = 900;

class BusyMatch {
public:
    BusyMatch()
    {
        seedRandom(5);
        frameCounter = 0;
        for (int frame = 0; frame < busyFrames && game.state != MatchState::Winner; ++frame) {
            FrameInput input;
            input.firstPlayer = frame % 40 < 12;
            input.secondPlayer = frame % 34 < 9;
            stepFrame(game, input);
        }
    }
    ~BusyMatch() { endMatch(game); }

    GameState game;
};

void paletteBench(benchmark::State& state)
{
    BusyMatch busy;
    ShownEdits edits;
    for (auto _ : state) {
        showPalette(colourBlindPalette(), busy.game, edits);
        edits.restore();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(paletteBench)->Name("shownPalette")->Unit(benchmark::kMicrosecond);

void paletteWinnerBench(benchmark::State& state)
{
    BusyMatch busy;
    busy.game.state = MatchState::Winner;
    busy.game.winnerIndex = 1;
    winnerFrame(busy.game, FrameInput{});  // the screen in the winner's colour
    ShownEdits edits;
    for (auto _ : state) {
        showPalette(colourBlindPalette(), busy.game, edits);
        edits.restore();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(paletteWinnerBench)->Name("shownPaletteWinner")->Unit(benchmark::kMicrosecond);

void markersBench(benchmark::State& state)
{
    BusyMatch busy;
    ShownEdits edits;
    for (auto _ : state) {
        drawHeadMarkers(busy.game, colourBlindPalette(), edits);
        edits.restore();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(markersBench)->Name("shownMarkers")->Unit(benchmark::kMicrosecond);

// The menu's panel over the attract game, as every frame of the title screen draws it.
void titleMenuBench(benchmark::State& state)
{
    BusyMatch busy;
    const TitleMenu menu{Settings{}};
    ShownEdits edits;
    for (auto _ : state) {
        drawTitleMenu(menu, edits);
        edits.restore();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(titleMenuBench)->Name("shownTitleMenu")->Unit(benchmark::kMicrosecond);

}  // namespace
