// A video's sound track, read back with FFmpeg's own demuxers and decoders: each
// sample plays at its time beside the picture, the packets of the two streams
// lie in the file in time order, and the track lasts as long as what was added.
// (Whole runs' tracks against the game's mix: tests/golden/check-video.sh.)
#include "media/video_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int width = 128, height = 96;
constexpr int rate = AudioTrack::sampleRate;

std::string scratchPath(const std::string& name)
{
    return testing::TempDir() + "video-sound-" + std::to_string(::getpid()) + "-" + name;
}

// What a player makes of the file: when the first picture shows, the sound's
// left channel with the time of its first sample, and the packets' times (in
// seconds) in the order they lie in the file.
struct Played {
    double pictureStart = -1;
    double soundStart = -1;
    std::vector<int16_t> left;
    std::vector<std::pair<bool, double>> packets;  // (sound, decoding time)
};

Played play(const std::string& path)
{
    Played played;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return played;
    }
    avformat_find_stream_info(input, nullptr);
    const int picture = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = nullptr;
    const int sound = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    EXPECT_GE(sound, 0) << "no sound track";
    if (sound < 0) {
        avformat_close_input(&input);
        return played;
    }
    const AVRational soundBase = input->streams[sound]->time_base;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, input->streams[sound]->codecpar);
    // The demuxer's own time base, so that it may tell the decoder how much priming to drop.
    decoder->pkt_timebase = soundBase;
    decoder->request_sample_fmt = AV_SAMPLE_FMT_S16;
    EXPECT_GE(avcodec_open2(decoder, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            if (played.soundStart < 0)
                played.soundStart = static_cast<double>(frame->best_effort_timestamp) * av_q2d(soundBase);
            for (int i = 0; i < frame->nb_samples; ++i) {
                const float value =
                    frame->format == AV_SAMPLE_FMT_FLTP
                        ? reinterpret_cast<const float*>(frame->data[0])[i]
                        : static_cast<float>(reinterpret_cast<const int16_t*>(frame->data[0])[2 * i]) / 32768.0f;
                played.left.push_back(static_cast<int16_t>(value * 32767.0f));
            }
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        const AVStream* stream = input->streams[packet->stream_index];
        const double at = static_cast<double>(packet->dts) * av_q2d(stream->time_base);
        played.packets.emplace_back(packet->stream_index == sound, at);
        if (packet->stream_index == picture && played.pictureStart < 0)
            played.pictureStart = static_cast<double>(packet->pts) * av_q2d(stream->time_base);
        if (packet->stream_index == sound && avcodec_send_packet(decoder, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return played;
}

TEST(VideoSound, EachSamplePlaysAtItsTimeBesideThePictureInTimeOrder)
{
    // 90 frames of picture and three seconds of sound, bit by bit, short of a whole encoder frame
    // at the end; a burst of tone starts at each of these samples, in silence, off any encoder frame's edge.
    constexpr int frameCount = 90;
    constexpr int totalSamples = frameCount * 1600 - 777;
    const int bursts[] = {5000, 47999, 100001};
    std::vector<int16_t> sound(2 * static_cast<size_t>(totalSamples), 0);
    for (const int start : bursts)
        for (int i = start; i < start + 2400; ++i) {
            const int16_t value = (i - start) / 24 % 2 == 0 ? 12000 : -12000;
            sound[2 * static_cast<size_t>(i)] = value;
            sound[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(value / 2);
        }
    const std::vector<uint8_t> grey(static_cast<size_t>(width) * height * 3, 128);
    for (const char* name : {"sound.mp4", "sound.webm"}) {
        SCOPED_TRACE(name);
        const std::string path = scratchPath(name);
        VideoSettings settings{VideoFormat::mp4, width, height, 1};
        settings.sound = true;
        ASSERT_TRUE(videoFormatOf(path, settings.format));
        OutputFile out;
        VideoWriter writer;
        std::string error;
        ASSERT_TRUE(out.open(path, error) && writer.start(settings, out, error)) << error;
        ASSERT_TRUE(writer.hasSound());
        for (int n = 0, added = 0; n < frameCount; ++n) {
            ASSERT_TRUE(writer.addFrame(grey.data(), width * 3, PixelLayout::rgb, n, error)) << error;
            const int count = std::min(1600 - n % 7, totalSamples - added);
            ASSERT_TRUE(writer.addSound(sound.data() + 2 * static_cast<size_t>(added), count, error)) << error;
            added += count;
        }
        ASSERT_EQ(writer.soundSamples(), totalSamples);
        ASSERT_TRUE(writer.finish(error) && out.commit(error)) << error;

        const Played played = play(path);
        ASSERT_FALSE(played.left.empty());
        EXPECT_NEAR(played.pictureStart, 0, 0.0005);
        for (const int start : bursts) {
            // Search from a frame early: a track that starts late or early shows as an offset.
            const double wanted = static_cast<double>(start) / rate;
            const int from = static_cast<int>((wanted - played.soundStart) * rate) - 1600;
            int heard = from;
            while (heard < static_cast<int>(played.left.size()) && std::abs(played.left[std::max(heard, 0)]) < 4000)
                ++heard;
            const double at = played.soundStart + static_cast<double>(heard) / rate;
            EXPECT_NEAR(at, wanted, 0.001) << "the burst at sample " << start;
        }
        // The sound's last sample plays out (an MP4's decoder gives its last frame whole).
        const double soundEnd = played.soundStart + static_cast<double>(played.left.size()) / rate;
        EXPECT_GE(soundEnd, static_cast<double>(totalSamples) / rate - 0.001);
        EXPECT_LT(soundEnd, static_cast<double>(totalSamples) / rate + 1024.0 / rate);
        // Interleaved: no packet lies in the file ahead of one due a tenth of a second before it.
        double latest = -1;
        int soundPackets = 0;
        for (const auto& [isSound, at] : played.packets) {
            EXPECT_GT(at, latest - 0.1) << (isSound ? "a sound packet" : "a picture packet") << " at " << at;
            latest = std::max(latest, at);
            soundPackets += isSound ? 1 : 0;
        }
        EXPECT_GT(soundPackets, 100);
        std::remove(path.c_str());
    }
}

}  // namespace
