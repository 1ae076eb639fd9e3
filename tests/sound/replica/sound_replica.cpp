// The sound a run should have left in SDL's disk driver's file, mixed offline:
// replays the recording and starts each frame's cues at the sample where the
// game's clock file (RINGMOTE_SOUND_CLOCK) says the live mixer took that frame
// in. The process test compares its output with the live file byte for byte.
//
// Usage: sound_replica RECORDING CLOCK OUT.raw SAMPLES
#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "platform/exit_guard.h"
#include "replay/key_script.h"
#include "replay/script_input.h"
#include "sound/offline_sound.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// (first sample of a buffer, the last frame told before it), in order.
std::vector<std::pair<int64_t, int32_t>> readClock(const char* path)
{
    std::vector<std::pair<int64_t, int32_t>> marks;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int64_t sample = 0;
        int32_t frame = 0;
        if (fields >> sample >> frame)
            marks.emplace_back(sample, frame);
    }
    return marks;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: sound_replica RECORDING CLOCK OUT.raw SAMPLES\n");
        return 2;
    }
    KeyScript script;
    std::string error;
    if (!loadKeyScript(argv[1], script, error) || !script.seed || !script.lastFrame) {
        std::fprintf(stderr, "sound_replica: %s\n", error.empty() ? "a recording with its seed and frames" : error.c_str());
        return 2;
    }
    const auto marks = readClock(argv[2]);
    const int64_t total = std::atoll(argv[4]);
    startUp(*script.seed, stderr);
    const ScriptInput input(script);
    GameState game;
    OfflineSound sound;
    std::vector<int16_t> out(2 * static_cast<size_t>(total));
    int64_t done = 0;
    size_t mark = 0;
    while (game.state != MatchState::Exit && frameCounter < *script.lastFrame) {
        startMatchIfOver(game);
        advanceFrameCounter();
        playInput(game, input.inputAt(frameCounter));
        while (mark < marks.size() && marks[mark].second < frameCounter)
            ++mark;
        if (mark == marks.size())
            break;  // the sound card had stopped before this frame was told
        const int64_t at = std::min(marks[mark].first, total);
        sound.render(out.data() + 2 * done, static_cast<int>(at - done));
        done = at;
        sound.startCues(game, frameCounter);
    }
    sound.render(out.data() + 2 * done, static_cast<int>(total - done));
    expectExit();
    std::FILE* file = std::fopen(argv[3], "wb");
    const bool written = file != nullptr && std::fwrite(out.data(), sizeof(int16_t), out.size(), file) == out.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "sound_replica: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
