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
    avcodec_free_context(&encoder);
    av_frame_free(&frame);
    av_packet_free(&packet);
    container = nullptr;
    stream = nullptr;
    waiting.clear();
    added = 0;
    encoded = 0;
    stampOffset = 0;
}

bool AudioTrack::start(AudioCodec codec, MediaContainer& into, std::string& error)
{
    release();
    const char* const name = codec == AudioCodec::aac ? "aac" : "libopus";
    const AVCodec* found = avcodec_find_encoder_by_name(name);
    if (found == nullptr)
        return fail(error, std::string("this FFmpeg has no ") + name + " encoder");
    encoder = avcodec_alloc_context3(found);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (encoder == nullptr || frame == nullptr || packet == nullptr)
        return fail(error, "out of memory for the sound encoder");
    planarFloat = codec == AudioCodec::aac;
    encoder->sample_fmt = planarFloat ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    encoder->sample_rate = sampleRate;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&encoder->ch_layout, &stereo);
    encoder->bit_rate = codec == AudioCodec::aac ? aacBitRate : opusBitRate;
    encoder->time_base = AVRational{1, sampleRate};
    if (codec == AudioCodec::aac)
        encoder->profile = FF_PROFILE_AAC_LOW;
    if (into.wantsGlobalHeaders())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(encoder, found, nullptr);
    if (status < 0)
        return fail(error, std::string("cannot start the ") + name + " encoder: " + avError(status));
    stream = into.addStream(encoder, error);
    if (stream == nullptr)
        return false;
    // The encoders stamp their first packet before 0, by the priming. An MP4 keeps the
    // negative time and skips it with an edit list. FFmpeg 5.1's WebM muxer writes the
    // priming as the track's CodecDelay, which a player subtracts from each block's
    // time, but would meet a negative time by moving every stream later, the picture
    // too: so the Opus frames are stamped ahead by the priming, the first block is at
    // 0, and its first real sample plays at 0 as the first picture does.
    stampOffset = codec == AudioCodec::opus ? encoder->initial_padding : 0;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = sampleRate;
    frame->nb_samples = encoder->frame_size;
    av_channel_layout_copy(&frame->ch_layout, &stereo);
    status = av_frame_get_buffer(frame, 0);
    if (status < 0)
        return fail(error, "out of memory for a sound frame");
    container = &into;
    return true;
}

bool AudioTrack::add(const int16_t* stereo, int frames, std::string& error)
{
    if (encoder == nullptr)
        return fail(error, "the sound track was not started");
    waiting.insert(waiting.end(), stereo, stereo + static_cast<size_t>(frames) * channels);
    added += frames;
    const size_t whole = static_cast<size_t>(encoder->frame_size) * channels;
    size_t used = 0;
    for (; waiting.size() - used >= whole; used += whole) {
        if (!encodeFrame(waiting.data() + used, encoder->frame_size, error))
            return false;
    }
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

// `frames` stereo frames as one encoder frame, stamped with its first sample's number.
bool AudioTrack::encodeFrame(const int16_t* stereo, int frames, std::string& error)
{
    int status = av_frame_make_writable(frame);
    if (status < 0)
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
    status = avcodec_send_frame(encoder, frame);
    if (status < 0)
        return fail(error, "encoding the sound failed: " + avError(status));
    encoded += frames;
    return drain(false, error);
}

bool AudioTrack::drain(bool flushing, std::string& error)
{
    for (;;) {
        const int status = avcodec_receive_packet(encoder, packet);
        if (status == AVERROR(EAGAIN) || (flushing && status == AVERROR_EOF))
            return true;
        if (status < 0)
            return fail(error, "encoding the sound failed: " + avError(status));
        if (!container->write(packet, encoder, stream, error))
            return false;
    }
}

bool AudioTrack::finish(std::string& error)
{
    if (encoder == nullptr)
        return fail(error, "the sound track was not started");
    // The last frame may be short: both encoders take one and mark the rest as padding.
    const int left = static_cast<int>(waiting.size() / channels);
    if (left > 0 && !encodeFrame(waiting.data(), left, error))
        return false;
    waiting.clear();
    const int status = avcodec_send_frame(encoder, nullptr);
    if (status < 0)
        return fail(error, "finishing the sound failed: " + avError(status));
    return drain(true, error);
}
