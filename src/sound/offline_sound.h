#pragma once
// The sound of a run mixed away from any sound card, for the audio track of a
// video: the same cues as the live sound (CueWatch) through the same mixer, as
// 16-bit stereo at 48000 Hz. A video shows one game frame per video frame at 30
// a second, so each game frame gets exactly 1600 samples, its cues starting at
// the first of them: an encoder that writes frame N's picture at time N/30 s and
// its samples from sample 1600 N keeps picture and sound together to the sample,
// however long the video (the game's own 33 ms frames play 1% faster live; the
// sounds themselves keep their length).
#include "match/game_state.h"
#include "sound/cue_watch.h"
#include "sound/effects.h"
#include "sound/mixer.h"

#include <cstdint>

class OfflineSound {
public:
    static constexpr int videoFramesPerSecond = 30;
    static constexpr int samplesPerFrame = soundRate / videoFramesPerSecond;  // 1600

    OfflineSound() : mixer(effects) {}
    OfflineSound(const OfflineSound&) = delete;
    OfflineSound& operator=(const OfflineSound&) = delete;

    // After each frame the game has played (frame: its frameCounter), that frame's
    // sound: samplesPerFrame stereo frames (left, right, ...) into stereo.
    void renderFrame(const GameState& game, int32_t frame, int16_t* stereo)
    {
        startCues(game, frame);
        render(stereo, samplesPerFrame);
    }

    // The two halves of renderFrame, for a caller that places the cues itself: the
    // frame's cues start at the next sample rendered.
    void startCues(const GameState& game, int32_t frame);
    void render(int16_t* stereo, int frames) { mixer.mix(stereo, frames); }

private:
    const EffectBank effects;
    Mixer mixer;
    CueWatch cues;
};
