#include "sound/mixer.h"

#include "core/geometry.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

int16_t saturated(int32_t value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// One voice into the two halves of the mix, in half scale: (sample x gain) / 65536,
// added with saturation. Eight lanes at a time where the machine has SSE2 (every
// x86-64), one at a time elsewhere (the page), with the very same result.
void addVoice(int16_t* __restrict left, int16_t* __restrict right, const int16_t* __restrict samples, int count,
              int32_t leftGain, int32_t rightGain)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i leftTimes = _mm_set1_epi16(static_cast<int16_t>(leftGain));
    const __m128i rightTimes = _mm_set1_epi16(static_cast<int16_t>(rightGain));
    for (; i + 8 <= count; i += 8) {
        const __m128i sample = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        __m128i* const l = reinterpret_cast<__m128i*>(left + i);
        __m128i* const r = reinterpret_cast<__m128i*>(right + i);
        _mm_storeu_si128(l, _mm_adds_epi16(_mm_loadu_si128(l), _mm_mulhi_epi16(sample, leftTimes)));
        _mm_storeu_si128(r, _mm_adds_epi16(_mm_loadu_si128(r), _mm_mulhi_epi16(sample, rightTimes)));
    }
#endif
    for (; i < count; ++i) {
        left[i] = saturated(left[i] + (samples[i] * leftGain >> 16));
        right[i] = saturated(right[i] + (samples[i] * rightGain >> 16));
    }
}

}  // namespace

void Mixer::mix(int16_t* stereo, int frames)
{
    int16_t left[chunkFrames];
    int16_t right[chunkFrames];
    for (int done = 0; done < frames;) {
        const int count = std::min(chunkFrames, frames - done);
        std::fill(left, left + count, 0);
        std::fill(right, right + count, 0);
        for (Voice& voice : voices) {
            const int playing = std::max(0, std::min(count, voice.sound.length - voice.position));
            addVoice(left, right, voice.sound.samples + voice.position, playing, voice.pan.left, voice.pan.right);
            voice.position += playing;
        }
        // Back to full scale, interleaved.
        int16_t* out = stereo + 2 * done;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 8 <= count; i += 8) {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
            const __m128i fullLeft = _mm_adds_epi16(l, l);
            const __m128i fullRight = _mm_adds_epi16(r, r);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(fullLeft, fullRight));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 8), _mm_unpackhi_epi16(fullLeft, fullRight));
        }
#endif
        for (; i < count; ++i) {
            out[2 * i] = saturated(2 * left[i]);
            out[2 * i + 1] = saturated(2 * right[i]);
        }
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
