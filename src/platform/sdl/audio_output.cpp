#include "platform/audio_output.h"

#include "platform/audio_pull.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Standard error sent to /dev/null while it lives: the sound libraries under SDL print
// screenfuls about a missing card, where the game says so in one line.
class QuietStandardError {
public:
    QuietStandardError() : saved(::dup(STDERR_FILENO))
    {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && nowhere >= 0)
            ::dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            ::close(nowhere);
    }
    ~QuietStandardError()
    {
        if (saved < 0)
            return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    const int saved;
};

}  // namespace

bool openAudioOutput(int sampleRate, int bufferFrames, AudioFill fill, void* context, std::string& error)
{
    SDL_AudioSpec wanted = audio_pull::wantedSpec(sampleRate, bufferFrames, fill, context);
    int opened = 0;
    {
        const QuietStandardError quiet;
        // No format asked back: SDL converts to whatever the device takes.
        opened = SDL_OpenAudio(&wanted, nullptr);
    }
    if (opened < 0) {
        error = SDL_GetError();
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
    char name[64];
    const char* driver = SDL_AudioDriverName(name, sizeof name);
    return driver != nullptr ? driver : "";
}
