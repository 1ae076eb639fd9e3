// The page's sound: Emscripten's SDL plays each buffer through Web Audio and
// asks for the next from the page's timers, on the page's one thread. The
// browser lets it sound only once the player has pressed a key or touched the
// page, so the page opens it then.
#include "platform/audio_output.h"

#include "platform/audio_pull.h"

#include <SDL.h>

bool openAudioOutput(int sampleRate, int bufferFrames, AudioFill fill, void* context, std::string& error)
{
    SDL_AudioSpec wanted = audio_pull::wantedSpec(sampleRate, bufferFrames, fill, context);
    SDL_AudioSpec obtained{};
    if (SDL_OpenAudio(&wanted, &obtained) < 0) {
        error = "the browser offers no Web Audio";
        return false;
    }
    if (obtained.freq != sampleRate || obtained.channels != 2 || obtained.format != AUDIO_S16SYS) {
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
