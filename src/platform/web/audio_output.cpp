// The page's sound: Emscripten's SDL plays each buffer through Web Audio and
// asks for the next from the page's timers, on the page's one thread. The
// browser lets it sound only once the player has pressed a key or touched the
// page, so the page opens it then.
#include "platform/audio_output.h"

#include <SDL.h>

namespace {

AudioFill deviceFill = nullptr;
void* deviceContext = nullptr;

void pull(void*, Uint8* stream, int bytes)
{
    deviceFill(deviceContext, reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

}  // namespace

bool openAudioOutput(int sampleRate, int bufferFrames, AudioFill fill, void* context, std::string& error)
{
    deviceFill = fill;
    deviceContext = context;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = pull;
    SDL_AudioSpec obtained{};
    if (SDL_OpenAudio(&wanted, &obtained) < 0) {
        error = "the browser offers no Web Audio";
        return false;
    }
    if (obtained.freq != sampleRate || obtained.channels != 2 || obtained.format != AUDIO_S16LSB) {
        SDL_CloseAudio();
        error = "the browser's Web Audio took another format";
        return false;
    }
    SDL_PauseAudio(0);
    return true;
}

void closeAudioOutput()
{
    SDL_CloseAudio();
}

std::string audioDriverName()
{
    return "web audio";
}
