#pragma once
// A video's sound track: 16-bit stereo at 48000 Hz, handed in as it comes, cut
// into the encoder's frames, each stamped with the number of its first sample,
// and muxed beside the picture in the same container. AAC-LC in an MP4, Opus in a
// WebM. Both encoders put priming samples before the first real one (AAC 1024,
// Opus 312), which the container notes (an MP4's edit list, a WebM's CodecDelay)
// so that a player drops them and sample 0 plays at time 0, with the first picture.
#include "media/media_container.h"
#include "media/stream_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

enum class AudioCodec { aac, opus };

class AudioTrack {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    AudioTrack() = default;
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;
    ~AudioTrack() { release(); }

    // Opens the encoder and adds its stream to an opened container, before the
    // container's header is written. On failure sets error to one line.
    bool start(AudioCodec codec, MediaContainer& container, std::string& error);
    // `frames` stereo frames (left, right, ...) to follow those added before.
    bool add(const int16_t* stereo, int frames, std::string& error);
    // Encodes what is left and drains the encoder into the container, before its trailer.
    bool finish(std::string& error);
    void release();

    // The stereo frames added so far.
    int64_t samples() const { return added; }

private:
    bool encodeFrame(const int16_t* stereo, int frames, std::string& error);

    StreamEncoder sound;
    bool started = false;
    bool planarFloat = false;      // AAC takes a plane of floats per channel; Opus the 16-bit pairs as they come
    std::vector<int16_t> waiting;  // stereo frames short of a whole encoder frame
    int64_t added = 0;
    int64_t encoded = 0;      // stereo frames handed to the encoder
    int64_t stampOffset = 0;  // added to each frame's time: see start
};
