#include "media/audio_track.h"

#include "media/media_failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>

namespace {

// 64 kb/s a channel, the usual rule for transparent AAC-LC: the game's square
// waves and noise bursts, rich in high harmonics, lose 3 dB of signal to noise
// at 96 kb/s (the replay tool's page gives the figures), and a mostly quiet
// match costs next to nothing at either. Opus, with variable rate, at the
// rate usually given for transparent stereo music.
constexpr int64_t aacBitRate = 128000;
constexpr int64_t opusBitRate = 96000;

}  // namespace

void AudioTrack::release()
{
    sound.release();
    started = false;
    waiting.clear();
    added = 0;
    encoded = 0;
    stampOffset = 0;
}

bool AudioTrack::start(AudioCodec codec, MediaContainer& container, std::string& error)
{
    release();
    if (!sound.allocate(codec == AudioCodec::aac ? "aac" : "libopus", "sound", error))
        return false;
    AVCodecContext* const encoder = sound.encoder;
    planarFloat = codec == AudioCodec::aac;
    encoder->sample_fmt = planarFloat ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    encoder->sample_rate = sampleRate;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&encoder->ch_layout, &stereo);
    encoder->bit_rate = codec == AudioCodec::aac ? aacBitRate : opusBitRate;
    encoder->time_base = AVRational{1, sampleRate};
    if (codec == AudioCodec::aac)
        encoder->profile = FF_PROFILE_AAC_LOW;
    if (!sound.open(container, error))
        return false;
    // The encoders stamp their first packet before 0, by the priming. An MP4 keeps the
    // negative time and skips it with an edit list. FFmpeg 5.1's WebM muxer writes the
    // priming as the track's CodecDelay, which a player subtracts from each block's
    // time, but would meet a negative time by moving every stream later, the picture
    // too: so the Opus frames are stamped ahead by the priming, the first block is at
    // 0, and its first real sample plays at 0 as the first picture does.
    stampOffset = codec == AudioCodec::opus ? encoder->initial_padding : 0;
    AVFrame* const frame = sound.frame;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = sampleRate;
    frame->nb_samples = encoder->frame_size;
    av_channel_layout_copy(&frame->ch_layout, &stereo);
    if (av_frame_get_buffer(frame, 0) < 0)
        return fail(error, "out of memory for a sound frame");
    started = true;
    return true;
}

bool AudioTrack::add(const int16_t* stereo, int frames, std::string& error)
{
    if (!started)
        return fail(error, "the sound track was not started");
    waiting.insert(waiting.end(), stereo, stereo + static_cast<size_t>(frames) * channels);
    added += frames;
    const int frameSize = sound.encoder->frame_size;
    const size_t whole = static_cast<size_t>(frameSize) * channels;
    size_t used = 0;
    for (; waiting.size() - used >= whole; used += whole) {
        if (!encodeFrame(waiting.data() + used, frameSize, error))
            return false;
    }
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

// `frames` stereo frames as one encoder frame, stamped with its first sample's number.
bool AudioTrack::encodeFrame(const int16_t* stereo, int frames, std::string& error)
{
    AVFrame* const frame = sound.frame;
    if (av_frame_make_writable(frame) < 0)
        return fail(error, "out of memory for a sound frame");
    frame->nb_samples = frames;
    if (planarFloat) {
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(stereo[2 * i]) / 32768.0f;
            right[i] = static_cast<float>(stereo[2 * i + 1]) / 32768.0f;
        }
    } else {
        std::memcpy(frame->data[0], stereo, static_cast<size_t>(frames) * channels * sizeof(int16_t));
    }
    frame->pts = stampOffset + encoded;
    encoded += frames;
    return sound.send(frame, 0, error);
}

bool AudioTrack::finish(std::string& error)
{
    if (!started)
        return fail(error, "the sound track was not started");
    // The last frame may be short: both encoders take one and mark the rest as padding.
    const int left = static_cast<int>(waiting.size() / channels);
    if (left > 0 && !encodeFrame(waiting.data(), left, error))
        return false;
    waiting.clear();
    return sound.send(nullptr, 0, error);
}
