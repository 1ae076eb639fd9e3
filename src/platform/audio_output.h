#pragma once
// The sound card: 16-bit stereo at a fixed rate, pulled by the media library a
// buffer at a time through a fill hook. In the window the hook runs on SDL's own
// audio thread; in the page, on the page's thread between frames.
#include <cstdint>
#include <string>

// Fills `frames` stereo frames (left, right, left, ...) of `stereo`; it must not allocate or wait.
using AudioFill = void (*)(void* context, int16_t* stereo, int frames);

// Opens the default output for sampleRate frames a second, bufferFrames a buffer (a
// power of two), and starts pulling from fill. False with error set to why when there
// is no device; what the media library prints about it meanwhile is kept off the terminal.
bool openAudioOutput(int sampleRate, int bufferFrames, AudioFill fill, void* context, std::string& error);

// Stops the pulling and closes the device; once it returns, fill is never called again.
void closeAudioOutput();

// The audio driver SDL runs on ("dummy", "disk", "pulseaudio", ...); empty before start-up.
std::string audioDriverName();
