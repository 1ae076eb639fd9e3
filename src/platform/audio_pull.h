#pragma once
// What the two ports' sound cards share (included by platform/sdl/ and
// platform/web/ only, which see SDL's headers): the fill hook behind SDL's
// callback, and the sound format asked for.
#include "platform/audio_output.h"

#include <SDL.h>

namespace audio_pull {

inline AudioFill fill = nullptr;
inline void* context = nullptr;

inline void pull(void*, Uint8* stream, int bytes)
{
    fill(context, reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

// 16-bit stereo in the machine's byte order, pulled through fill.
inline SDL_AudioSpec wantedSpec(int sampleRate, int bufferFrames, AudioFill hook, void* hookContext)
{
    fill = hook;
    context = hookContext;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = pull;
    return wanted;
}

}  // namespace audio_pull
