// The video encoder on small made-up frames, read back with FFmpeg's own decoders.
#include "media/video_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both divide by 4 into even numbers, 32 and 24, so the shrinking test can use them too. The
// refused settings further down start from these and spoil one value.
constexpr int width = 128, height = 96;

// Coloured bands that move a little every frame, blue among them: the colours must come back as they went in.
std::vector<uint8_t> movingFrame(int n)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bands are 16 pixels wide, slide left by 2 a frame and step by one colour every 24
            // rows. For n = 3, x = 20, y = 30: 26 / 16 + 30 / 24 = 1 + 1 = 2, the green.
            const int band = ((x + 2 * n) / 16 + y / 24) % 4;
            const uint8_t colours[4][3] = {{0, 0, 255}, {250, 40, 10}, {20, 200, 60}, {128, 128, 128}};
            rgb.insert(rgb.end(), colours[band], colours[band] + 3);
        }
    return rgb;
}

// Size of the last decoded frame, and the frames in output order with tightly packed rows. Stays
// at zero and empty if the file cannot be opened.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;  // RGB
};

Decoded decode(const std::string& path)
{
    Decoded video;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        // gtest's ASSERT macros return without a value and so cannot be used in a function that
        // returns one. The failure is recorded and the empty result handed back.
        ADD_FAILURE() << "cannot open " << path;
        return video;
    }
    avformat_find_stream_info(input, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    EXPECT_GE(index, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, input->streams[index]->codecpar);
    EXPECT_GE(avcodec_open2(decoder, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* toRgb = nullptr;
    // Takes out all frames that are ready. A packet may yield none or several, and the receiving
    // call turns negative when the decoder wants more input or has been drained.
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            video.width = frame->width;
            video.height = frame->height;
            // The stream says which range its levels use; the conversion back must follow it.
            toRgb = sws_getCachedContext(toRgb, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr);
            const int* const bt601 = sws_getCoefficients(SWS_CS_ITU601);
            // Both sides use BT.601. The source range follows the frame, the RGB side is full
            // range, brightness is 0, and contrast and saturation are 1 << 16, which is 1.0 in
            // 16.16 fixed point.
            sws_setColorspaceDetails(toRgb, bt601, frame->color_range == AVCOL_RANGE_JPEG, bt601, 1, 0, 1 << 16,
                                     1 << 16);
            std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
            uint8_t* const rows[1] = {rgb.data()};
            const int strides[1] = {frame->width * 3};
            sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, rows, strides);
            video.frames.push_back(rgb);
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            take();
        // Releases the data of packets from other streams too; av_read_frame hands over a new
        // reference each time.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended. Frames it still holds back for
    // reordering come out in the take() that follows; without this the count could fall short.
    avcodec_send_packet(decoder, nullptr);
    take();
    sws_freeContext(toRgb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return video;
}

// Peak signal-to-noise ratio in decibels, higher being closer. A mean squared error of 65.025,
// about 8 levels, gives 10 * log10(1000) = 30, the threshold used below. Identical pictures would
// divide by zero, so they get 99. The first argument must be at least as long as the second.
double psnr(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    double squares = 0;
    for (size_t i = 0; i < want.size(); ++i)
        squares += (got[i] - want[i]) * (got[i] - want[i]);
    const double mean = squares / static_cast<double>(want.size());
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The process id keeps test runs at the same time apart. The name goes last so that its extension
// still decides the format.
std::string scratchPath(const char* name)
{
    return testing::TempDir() + "video-" + std::to_string(::getpid()) + "-" + name;
}

TEST(VideoWriter, FramesComeBackInTheirColoursInEitherFormat)
{
    constexpr int frameCount = 45;
    for (const char* name : {"colours.mp4", "colours.webm"}) {
        SCOPED_TRACE(name);
        const std::string path = scratchPath(name);
        // The format here is a placeholder; the next line sets it from the path's extension.
        VideoSettings settings{VideoFormat::mp4, width, height, 1};
        ASSERT_TRUE(videoFormatOf(path, settings.format));
        OutputFile out;
        std::string error;
        ASSERT_TRUE(out.open(path, error)) << error;
        VideoWriter writer;
        ASSERT_TRUE(writer.start(settings, out, error)) << error;
        for (int n = 0; n < frameCount; ++n)
            ASSERT_TRUE(writer.addFrame(movingFrame(n).data(), width * 3, PixelLayout::rgb, n, error)) << error;
        // The order matters: finish the video while the output is still open, then commit, and
        // only then is there a file under this path to decode.
        ASSERT_TRUE(writer.finish(error)) << error;
        ASSERT_TRUE(out.commit(error)) << error;

        const Decoded video = decode(path);
        EXPECT_EQ(video.width, width);
        EXPECT_EQ(video.height, height);
        ASSERT_EQ(video.frames.size(), static_cast<size_t>(frameCount));
        // Steps of 11 check frames 0, 11, 22, 33 and 44, so both the first and the last of the 45
        // are among them.
        for (int n = 0; n < frameCount; n += 11)
            EXPECT_GT(psnr(video.frames[n], movingFrame(n)), 30.0) << "frame " << n;
        std::remove(path.c_str());
    }
}

TEST(VideoWriter, FramesReachTheFileAsTheyAreEncoded)
{
    // Noise costs many bytes a frame: more than any buffer on the way holds.
    constexpr int noiseWidth = 320, noiseHeight = 240, frameCount = 60;
    for (const char* name : {"noise.mp4", "noise.webm"}) {
        SCOPED_TRACE(name);
        const std::string path = scratchPath(name);
        VideoSettings settings{VideoFormat::mp4, noiseWidth, noiseHeight, 1};
        ASSERT_TRUE(videoFormatOf(path, settings.format));
        OutputFile out;
        std::string error;
        ASSERT_TRUE(out.open(path, error)) << error;
        VideoWriter writer;
        ASSERT_TRUE(writer.start(settings, out, error)) << error;
        // Carries on from frame to frame, so the encoder cannot save bytes by repeating the
        // previous picture.
        uint32_t noise = 1;
        std::vector<uint8_t> rgb(static_cast<size_t>(noiseWidth) * noiseHeight * 3);
        for (int n = 0; n < frameCount; ++n) {
            for (uint8_t& byte : rgb) {
                noise = noise * 1103515245u + 12345u;
                byte = static_cast<uint8_t>(noise >> 24);
            }
            ASSERT_TRUE(writer.addFrame(rgb.data(), noiseWidth * 3, PixelLayout::rgb, n, error)) << error;
        }
        std::fflush(out.stream());
        // Measured before finish, so it counts what was released while frames were being added.
        // The raw input is 230400 bytes a frame, nearly 14 million in all.
        EXPECT_GT(std::ftell(out.stream()), 1000000L) << "frames held in memory";
        ASSERT_TRUE(writer.finish(error)) << error;
        ASSERT_TRUE(out.commit(error)) << error;
        std::remove(path.c_str());
    }
}

TEST(VideoWriter, ShrinksByAveragingAndReadsScreenWords)
{
    // A 0x00RRGGBB word per pixel, little-endian, two rows of padding words: a flat colour shrinks to itself.
    constexpr int stride = (width + 2) * 4;
    std::vector<uint8_t> screen(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = screen.data() + y * stride + x * 4;
            pixel[0] = 200;  // blue
            pixel[1] = 100;  // green
            pixel[2] = 30;   // red
        }
    const std::string path = scratchPath("words.mp4");
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(path, error)) << error;
    VideoWriter writer;
    ASSERT_TRUE(writer.start({VideoFormat::mp4, width, height, 4}, out, error)) << error;
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(writer.addFrame(screen.data(), stride, PixelLayout::bgrx, 2 * n, error)) << error;
    // The loop used ticks 0, 2 and 4, so gaps are accepted but a repeat of 4 is not. The refusal
    // must not spoil the video: finish still succeeds and three frames come back.
    EXPECT_FALSE(writer.addFrame(screen.data(), stride, PixelLayout::bgrx, 4, error)) << "a tick again";
    ASSERT_TRUE(writer.finish(error)) << error;
    ASSERT_TRUE(out.commit(error)) << error;
    const Decoded video = decode(path);
    EXPECT_EQ(video.width, width / 4);
    EXPECT_EQ(video.height, height / 4);
    ASSERT_EQ(video.frames.size(), 3u);
    const std::vector<uint8_t>& rgb = video.frames[2];
    // The centre of the 32x24 picture: row 12, column 16, so (12 * 32 + 16) * 3 = 1200.
    const size_t middle = (static_cast<size_t>(height / 8) * (width / 4) + width / 8) * 3;
    // Red comes first here although blue came first in the words, so swapped channels would show.
    // The margin of 3 allows for lossy coding.
    EXPECT_NEAR(rgb[middle], 30, 3);
    EXPECT_NEAR(rgb[middle + 1], 100, 3);
    EXPECT_NEAR(rgb[middle + 2], 200, 3);
    std::remove(path.c_str());
}

TEST(VideoWriter, KnowsItsFormatsAndRefusesOthers)
{
    // Starts as the other format, so the check after the call proves that it was set.
    VideoFormat format = VideoFormat::webm;
    EXPECT_TRUE(videoFormatOf("a/match.MP4", format));
    EXPECT_EQ(format, VideoFormat::mp4);
    EXPECT_TRUE(videoFormatOf("match.webm", format));
    EXPECT_EQ(format, VideoFormat::webm);
    // In turn: another extension, no dot, no name before the dot, a known extension that is not
    // the last, and nothing at all.
    for (const char* other : {"match.avi", "mp4", ".webm", "match.mp4.txt", ""})
        EXPECT_FALSE(videoFormatOf(other, format)) << other;

    // 128 is not a multiple of 3, a width of 0 is empty, 129 is odd, and 100 / 4 = 25 is odd after
    // shrinking.
    const VideoSettings bad[] = {{VideoFormat::mp4, width, height, 3},
                                 {VideoFormat::mp4, 0, height, 1},
                                 {VideoFormat::mp4, width + 1, height, 1},
                                 {VideoFormat::webm, width, height + 4, 4}};
    for (const VideoSettings& settings : bad) {
        OutputFile out;
        std::string error;
        // Never committed, so the output's destructor drops it at the end of each round and the
        // same path can serve again.
        ASSERT_TRUE(out.open(scratchPath("bad.mp4"), error)) << error;
        VideoWriter writer;
        EXPECT_FALSE(writer.start(settings, out, error)) << settings.width << "x" << settings.height;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
