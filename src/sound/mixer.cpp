#include "sound/mixer.h"

#include "core/geometry.h"

#include <algorithm>

namespace {

// cos(k pi / 32) for k = 0 to 16, in 1/32768ths (32767 for 1): a quarter turn in 16 steps.
constexpr int32_t quarterCosine[17] = {32767, 32610, 32138, 31357, 30273, 28898, 27245, 25330, 23170,
                                       20787, 18204, 15446, 12539, 9512,  6393,  3212,  0};

// The cosine at a point of the quarter turn, in 256ths of its steps, by straight lines between them.
int32_t cosineAt(int32_t step256)
{
    const int32_t step = std::clamp(step256 >> 8, 0, 15);
    const int32_t within = step256 - (step << 8);
    return quarterCosine[step] + (quarterCosine[step + 1] - quarterCosine[step]) * within / 256;
}

// Samples mixed at a time on the stack.
constexpr int chunkFrames = 256;

}  // namespace

Mixer::Pan Mixer::panAt(int x)
{
    // The screen spans steps 2 to 14 of the 16: the far edge still sounds a little in the other ear.
    const int32_t step256 = 2 * 256 + std::clamp(x, 0, screenWidth - 1) * 12 * 256 / (screenWidth - 1);
    return Pan{cosineAt(step256), cosineAt(16 * 256 - step256)};
}

void Mixer::start(const SoundCue& cue)
{
    Voice* chosen = &voices[0];
    for (Voice& voice : voices) {
        if (!voice.playing()) {
            chosen = &voice;
            break;
        }
        if (voice.sound.length - voice.position < chosen->sound.length - chosen->position)
            chosen = &voice;
    }
    *chosen = Voice{effects.sound(cue.effect, cue.player), 0, panAt(cue.x)};
}

void Mixer::mix(int16_t* stereo, int frames)
{
    int32_t sum[2 * chunkFrames];
    for (int done = 0; done < frames;) {
        const int count = std::min(chunkFrames, frames - done);
        std::fill(sum, sum + 2 * count, 0);
        for (Voice& voice : voices) {
            const int playing = std::min(count, voice.sound.length - voice.position);
            const int16_t* samples = voice.sound.samples + voice.position;
            for (int i = 0; i < playing; ++i) {
                sum[2 * i] += samples[i] * voice.pan.left >> 15;
                sum[2 * i + 1] += samples[i] * voice.pan.right >> 15;
            }
            voice.position += std::max(playing, 0);
        }
        for (int i = 0; i < 2 * count; ++i)
            stereo[2 * done + i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
        done += count;
    }
}

void Mixer::silence()
{
    for (Voice& voice : voices)
        voice.position = voice.sound.length;
}

int Mixer::voicesPlaying() const
{
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.playing(); }));
}
