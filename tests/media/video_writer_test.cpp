// The video encoder on small made-up frames, read back with FFmpeg's own demuxers and decoders.
#include "media/video_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Encodes small made-up frames into scratch files, then reads them back and compares pictures,
// stream tags, durations or raw bytes with what went in. Pictures come mostly from movingFrame, go
// through an OutputFile and a VideoWriter, return through decode as RGB and are judged by psnr,
// which allows for lossy coding. A file is made in a fixed order: open the output, start the
// writer on it, add frames with rising tick numbers, finish the writer, commit the output. The
// tests share only these dimensions and the scratch name scheme, so each sets up its own writer
// and removes what it leaves on disk.
constexpr int width = 128, height = 96;

// Coloured bands that move a little every frame, blue among them, and a one-pixel
// red line on black: the colours must come back as they went in.
std::vector<uint8_t> movingFrame(int n)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The bands are 16 pixels wide, shift by 2 pixels a frame and step on by one colour
            // every 24 rows. For n = 3, x = 20, y = 30 this is (26 / 16 + 30 / 24) % 4 = 2, the
            // green.
            const int band = ((x + 2 * n) / 16 + y / 24) % 4;
            const uint8_t colours[5][3] = {{0, 0, 255}, {250, 40, 10}, {20, 200, 60}, {128, 128, 128}, {0, 0, 0}};
            // The lowest 24 rows hold the line instead of bands: at n = 11 it stands at x = 40 + 3
            // = 43. Black is entry 4, which the bands' % 4 never reaches.
            const int colour = y >= 72 ? (x == 40 + n % 8 ? 1 : 4) : band;
            rgb.insert(rgb.end(), colours[colour], colours[colour] + 3);
        }
    return rgb;
}

// Each pixel a 2x2 block, as the video that plays everywhere has it.
std::vector<uint8_t> doubled(const std::vector<uint8_t>& rgb, int frameWidth, int frameHeight)
{
    std::vector<uint8_t> big;
    for (int y = 0; y < 2 * frameHeight; ++y)
        for (int x = 0; x < 2 * frameWidth; ++x) {
            // Halving both coordinates with integer division makes big pixels (2, 4), (3, 4), (2,
            // 5) and (3, 5) all read source pixel (1, 2). The cast comes first so that the whole
            // index is computed as size_t.
            const uint8_t* pixel = &rgb[(static_cast<size_t>(y / 2) * frameWidth + x / 2) * 3];
            big.insert(big.end(), pixel, pixel + 3);
        }
    return big;
}

// What a player reads from the file: the stream's description and its frames in RGB.
struct Decoded {
    std::string codec, profile;
    // Taken from the decoded frames rather than the container, so both stay 0 if nothing decodes.
    int width = 0, height = 0;
    int chromaShift = -1;  // log2 of the chroma's subsampling across (0: 4:4:4, 1: 4:2:0)
    // The four colour tags start as unspecified, so a stream that carries no tags cannot match an
    // expected value by accident.
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    double seconds = 0;                        // how long the container says it lasts
    std::vector<std::vector<uint8_t>> frames;  // RGB
};

// Reads the stream's description from the container's parameters, then runs the picture packets
// through a decoder and converts each frame to RGB. A file that cannot be opened fails the test
// and gives an empty Decoded, which the callers' frame counts then reject.
Decoded decode(const std::string& path)
{
    Decoded video;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return video;
    }
    avformat_find_stream_info(input, nullptr);
    // The container's duration counts in units of 1 / AV_TIME_BASE, that is microseconds, whatever
    // the stream's own time base is.
    video.seconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    EXPECT_GE(index, 0);
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    video.codec = avcodec_get_name(parameters->codec_id);
    const char* profile = avcodec_profile_name(parameters->codec_id, parameters->profile);
    // The library returns null for a profile it has no name for, and a std::string must not be
    // built from null.
    video.profile = profile != nullptr ? profile : "";
    video.range = parameters->color_range;
    video.primaries = parameters->color_primaries;
    video.transfer = parameters->color_trc;
    video.matrix = parameters->color_space;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters->format));
    if (format != nullptr)
        video.chromaShift = format->log2_chroma_w;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, parameters);
    EXPECT_GE(avcodec_open2(decoder, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* toRgb = nullptr;
    // Empties the decoder of the frames it has ready. One packet may yield none or several,
    // because a decoder can hold frames back, so this runs after each accepted packet and once
    // more after the flush.
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            video.width = frame->width;
            // The cached context is made anew only when size or pixel format changes, so the
            // pointer is carried from frame to frame and freed once at the end.
            video.height = frame->height;
            // The stream says which matrix and range its levels use; the conversion back must follow them.
            toRgb = sws_getCachedContext(toRgb, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr);
            // Anything not tagged BT.709 is converted with the BT.601 coefficients. That suits the
            // exact videos, whose BT470BG matrix has the same coefficients.
            const int* const matrix =
                sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
            // The source range follows the frame's tag while the output is full range, 0 to 255.
            // With the wrong source range, black and white would come back shifted and the
            // comparison with the input would suffer.
            sws_setColorspaceDetails(toRgb, matrix, frame->color_range == AVCOL_RANGE_JPEG, matrix, 1, 0, 1 << 16,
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
        // Each packet read owns a reference to its data, which is released here whether or not it
        // was sent to the decoder.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the stream is over, so it gives up the frames it still
    // holds. Without it the last frames could be missing from the count.
    avcodec_send_packet(decoder, nullptr);
    take();
    sws_freeContext(toRgb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return video;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The MP4's top-level boxes in the order they stand, by their four-letter kinds.
std::vector<std::string> topLevelBoxes(const std::string& path)
{
    const std::vector<uint8_t> bytes = fileBytes(path);
    std::vector<std::string> kinds;
    // A box starts with a four-byte big-endian size, which includes the header, and then its kind.
    // A box of size 32 at offset 0 therefore puts the next one at 32. The loop stops when fewer
    // than 8 bytes remain.
    for (size_t at = 0; at + 8 <= bytes.size();) {
        uint64_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = size << 8 | bytes[at + i];
        // A size of 1 means that the true size follows the kind as eight bytes, as a large media
        // box may have it.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | bytes[at + i];
        }
        kinds.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at) + 4,
                           bytes.begin() + static_cast<ptrdiff_t>(at) + 8);
        // No box is smaller than its header, except that 0 stands for one reaching to the end of
        // the file. Either way there is no next box to find, and going on with 0 would loop for
        // ever. The kind is already recorded.
        if (size < 8)
            break;
        at += size;
    }
    return kinds;
}

// The peak signal-to-noise ratio in decibels over all bytes, higher being closer. A mean squared
// error of 65 gives 10 * log10(65025 / 65), about 30, which is the bar the colour test sets. The
// loop runs over want, so got must be at least as long.
double psnr(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    double squares = 0;
    for (size_t i = 0; i < want.size(); ++i)
        squares += (got[i] - want[i]) * (got[i] - want[i]);
    const double mean = squares / static_cast<double>(want.size());
    // Identical pictures would divide by zero, so they get a fixed 99, above any limit used here.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The process id keeps test programs running at the same time from writing over each other's
// files.
std::string scratchPath(const std::string& name)
{
    return testing::TempDir() + "video-" + std::to_string(::getpid()) + "-" + name;
}

// Writes `count` frames from `frameAt` into a new file at `path`; on failure says why.
testing::AssertionResult writeVideo(const std::string& path, VideoSettings settings, int count,
                                    std::vector<uint8_t> (*frameAt)(int))
{
    // The format comes from the path's extension and replaces whatever the caller put in settings,
    // which is a private copy.
    if (!videoFormatOf(path, settings.format))
        return testing::AssertionFailure() << "no format for " << path;
    OutputFile out;
    VideoWriter writer;
    std::string error;
    if (!out.open(path, error) || !writer.start(settings, out, error))
        return testing::AssertionFailure() << error;
    for (int n = 0; n < count; ++n) {
        // The frame number is also the tick. The temporary vector lives until addFrame returns, so
        // its data pointer is valid for the whole call.
        if (!writer.addFrame(frameAt(n).data(), settings.width * 3, PixelLayout::rgb, n, error))
            return testing::AssertionFailure() << "frame " << n << ": " << error;
    }
    if (!writer.finish(error) || !out.commit(error))
        return testing::AssertionFailure() << error;
    return testing::AssertionSuccess();
}

// One row of the table below: how to make a video, and the values that decode must report for it.
struct Expected {
    const char* name;
    VideoColours colours;
    const char* codec;
    const char* profile;
    int chromaShift;
    AVColorRange range;
    AVColorPrimaries primaries;
    AVColorTransferCharacteristic transfer;
    AVColorSpace matrix;
    int growth;  // each side of the video over the screen's
};

TEST(VideoWriter, EachKindPlaysBackInItsColoursWithItsProfileAndTags)
{
    // The 4:2:0 kinds keep one chroma sample for each 2x2 block, so they are made at twice the
    // size: each screen pixel then has a chroma sample of its own and the one-pixel red line keeps
    // its colour. The 4:4:4 kinds need no such growth.
    const Expected kinds[] = {
        {"everywhere.mp4", VideoColours::everywhere, "h264", "High", 1, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709,
         AVCOL_TRC_BT709, AVCOL_SPC_BT709, 2},
        {"everywhere.webm", VideoColours::everywhere, "vp9", "Profile 0", 1, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709,
         AVCOL_TRC_BT709, AVCOL_SPC_BT709, 2},
        {"exact.mp4", VideoColours::exact, "h264", "High 4:4:4 Predictive", 0, AVCOL_RANGE_JPEG, AVCOL_PRI_BT470BG,
         AVCOL_TRC_IEC61966_2_1, AVCOL_SPC_BT470BG, 1},
        {"exact.webm", VideoColours::exact, "vp9", "Profile 1", 0, AVCOL_RANGE_JPEG, AVCOL_PRI_BT470BG,
         AVCOL_TRC_IEC61966_2_1, AVCOL_SPC_BT470BG, 1},
    };
    constexpr int frameCount = 45;
    for (const Expected& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = scratchPath(kind.name);
        ASSERT_TRUE(writeVideo(path, {VideoFormat::mp4, width, height, 1, kind.colours}, frameCount, movingFrame));

        const Decoded video = decode(path);
        EXPECT_EQ(video.codec, kind.codec);
        EXPECT_EQ(video.profile, kind.profile);
        EXPECT_EQ(video.chromaShift, kind.chromaShift);
        EXPECT_EQ(video.range, kind.range);
        EXPECT_EQ(video.primaries, kind.primaries);
        EXPECT_EQ(video.transfer, kind.transfer);
        EXPECT_EQ(video.matrix, kind.matrix);
        EXPECT_EQ(video.width, kind.growth * width);
        EXPECT_EQ(video.height, kind.growth * height);
        ASSERT_EQ(video.frames.size(), static_cast<size_t>(frameCount));
        // Checks frames 0, 11, 22, 33 and 44, the last being the final frame. As the pattern
        // moves, a frame out of its place would differ from what is wanted.
        for (int n = 0; n < frameCount; n += 11) {
            const std::vector<uint8_t> want =
                kind.growth == 2 ? doubled(movingFrame(n), width, height) : movingFrame(n);
            EXPECT_GT(psnr(video.frames[n], want), 30.0) << "frame " << n;
        }
        // A browser reads the index before the media data, so it can start playing as the file arrives.
        if (std::string(kind.codec) == "h264") {
            const std::vector<std::string> boxes = topLevelBoxes(path);
            const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
            // A missing moov makes the first iterator the end, which is less than nothing in the
            // list, so that fails too.
            EXPECT_LT(moov, std::find(boxes.begin(), boxes.end(), "mdat")) << testing::PrintToString(boxes);
        }
        std::remove(path.c_str());
    }
}

TEST(VideoWriter, AVideoLastsAsLongAsItsFramesEvenOfOne)
{
    // Frames every second tick are each shown for two 30ths of a second, the last one too.
    const std::pair<int, int> spans[] = {{1, 1}, {3, 2}};
    for (const char* name : {"short.mp4", "short.webm"}) {
        for (const auto& [count, spacing] : spans) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(count));
            const std::string path = scratchPath(name);
            VideoSettings settings{VideoFormat::mp4, width, height, 1};
            ASSERT_TRUE(videoFormatOf(path, settings.format));
            OutputFile out;
            VideoWriter writer;
            std::string error;
            ASSERT_TRUE(out.open(path, error) && writer.start(settings, out, error)) << error;
            for (int n = 0; n < count; ++n)
                ASSERT_TRUE(writer.addFrame(movingFrame(n).data(), width * 3, PixelLayout::rgb, n * spacing, error))
                    << error;
            ASSERT_TRUE(writer.finish(error) && out.commit(error)) << error;
            const Decoded video = decode(path);
            EXPECT_EQ(video.frames.size(), static_cast<size_t>(count));
            // Three frames at ticks 0, 2 and 4 must last 6 / 30 = 0.2 seconds. If the last one
            // counted for a single tick the result would be 0.167, far outside the tolerance. A
            // lone frame has no successor to take its length from and must still last 1 / 30.
            EXPECT_NEAR(video.seconds, count * spacing / 30.0, 0.002);
            std::remove(path.c_str());
        }
    }
}

TEST(VideoWriter, RawFramesAreTheScreensBytesInEitherLayout)
{
    constexpr int frameCount = 3;
    const std::string path = scratchPath("frames.rgb");
    // The same frames as 0x00RRGGBB words, little-endian, a padding word at the end of each row.
    constexpr int stride = (width + 1) * 4;
    OutputFile out;
    VideoWriter writer;
    std::string error;
    ASSERT_TRUE(out.open(path, error)) << error;
    ASSERT_TRUE(writer.start({VideoFormat::raw, width, height, 1}, out, error)) << error;
    std::vector<uint8_t> expected;
    for (int n = 0; n < frameCount; ++n) {
        const std::vector<uint8_t> rgb = movingFrame(n);
        expected.insert(expected.end(), rgb.begin(), rgb.end());
        // Filling with 0xee marks the fourth byte of each word and the padding word, so either of
        // them leaking into the output breaks the byte comparison.
        std::vector<uint8_t> words(static_cast<size_t>(stride) * height, 0xee);
        for (size_t pixel = 0; pixel < rgb.size() / 3; ++pixel) {
            // Pixel 129 is row 1, column 1, so its word lies at 1 * 516 + 1 * 4 = 520, past the
            // first row's padding.
            uint8_t* word = &words[pixel / width * stride + pixel % width * 4];
            word[0] = rgb[pixel * 3 + 2];
            word[1] = rgb[pixel * 3 + 1];
            word[2] = rgb[pixel * 3];
        }
        ASSERT_TRUE(writer.addFrame(words.data(), stride, PixelLayout::bgrx, n, error)) << error;
    }
    ASSERT_TRUE(writer.finish(error)) << error;
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_TRUE(fileBytes(path) == expected);
    std::remove(path.c_str());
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
        // The generator's state lives outside the frame loop, so each frame is new noise that
        // cannot be predicted from the one before.
        uint32_t noise = 1;
        std::vector<uint8_t> rgb(static_cast<size_t>(noiseWidth) * noiseHeight * 3);
        for (int n = 0; n < frameCount; ++n) {
            for (uint8_t& byte : rgb) {
                noise = noise * 1103515245u + 12345u;
                // The top byte is used because the low bits of a generator that wraps at a power
                // of two repeat quickly. The first byte is 1103527590 >> 24 = 65.
                byte = static_cast<uint8_t>(noise >> 24);
            }
            ASSERT_TRUE(writer.addFrame(rgb.data(), noiseWidth * 3, PixelLayout::rgb, n, error)) << error;
        }
        std::fflush(out.stream());
        // Measured before finish, so that what is only written at the end cannot count. The frames
        // are 230400 bytes each before encoding, nearly 14 million in all, which leaves ample room
        // above the limit.
        EXPECT_GT(std::ftell(out.stream()), 1000000L) << "frames held in memory";
        ASSERT_TRUE(writer.finish(error)) << error;
        ASSERT_TRUE(out.commit(error)) << error;
        std::remove(path.c_str());
    }
}

TEST(VideoWriter, AFailedReadWhileMovingTheIndexFailsTheFile)
{
    const std::string path = scratchPath("unread.mp4");
    const std::string elsewhere = scratchPath("elsewhere");
    OutputFile out;
    VideoWriter writer;
    std::string error;
    ASSERT_TRUE(out.open(path, error)) << error;
    ASSERT_TRUE(writer.start({VideoFormat::mp4, width, height, 1}, out, error)) << error;
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(writer.addFrame(movingFrame(n).data(), width * 3, PixelLayout::rgb, n, error)) << error;
    // From here on the file can be written but not read, as when reading it back fails.
    std::fflush(out.stream());
    // The flush above sends buffered bytes to the real file first. Then dup2 puts a write-only
    // descriptor under the same stream, so later writes succeed and reads fail. The duplicate
    // stays open when writeOnly is closed.
    const int writeOnly = ::open(elsewhere.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(writeOnly, 0);
    ASSERT_GE(::dup2(writeOnly, fileno(out.stream())), 0);
    ::close(writeOnly);
    const bool finished = writer.finish(error);
    // Either step may report the failure, and commit is tried only if finish succeeded.
    EXPECT_FALSE(finished && out.commit(error)) << "a video that could not be read back was kept";
    EXPECT_FALSE(error.empty());
    // Looked up before discard is called, so the path must already be free of a file when the
    // failure has been reported.
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "a partial video was left";
    out.discard();
    std::remove(elsewhere.c_str());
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
    // Studio range's coarser levels and the default video's coarser quantiser allow a little more.
    const std::tuple<VideoColours, int, int> kinds[] = {{VideoColours::everywhere, 2, 6}, {VideoColours::exact, 1, 3}};
    // At a shrink of 4 the screen becomes 32x24, which is also the exact video's size, while the
    // other kind grows it to 64x48.
    for (const auto& [colours, growth, tolerance] : kinds) {
        SCOPED_TRACE(growth);
        const std::string path = scratchPath("words.mp4");
        OutputFile out;
        std::string error;
        ASSERT_TRUE(out.open(path, error)) << error;
        VideoWriter writer;
        ASSERT_TRUE(writer.start({VideoFormat::mp4, width, height, 4, colours}, out, error)) << error;
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(writer.addFrame(screen.data(), stride, PixelLayout::bgrx, 2 * n, error)) << error;
        // Ticks 0, 2 and 4 are taken, so a second 4 is refused. The refusal must not spoil the
        // video: finish still succeeds and exactly three frames come back.
        EXPECT_FALSE(writer.addFrame(screen.data(), stride, PixelLayout::bgrx, 4, error)) << "a tick again";
        ASSERT_TRUE(writer.finish(error)) << error;
        ASSERT_TRUE(out.commit(error)) << error;
        const Decoded video = decode(path);
        EXPECT_EQ(video.width, width / 4 * growth);
        EXPECT_EQ(video.height, height / 4 * growth);
        ASSERT_EQ(video.frames.size(), 3u);
        const std::vector<uint8_t>& rgb = video.frames[2];
        // For the 32x24 video this is (12 * 32 + 16) * 3 = 1200, the red byte of the centre pixel.
        // Decoded bytes run red, green, blue, the reverse of the screen words above.
        const size_t middle = (static_cast<size_t>(video.height / 2) * video.width + video.width / 2) * 3;
        EXPECT_NEAR(rgb[middle], 30, tolerance);
        EXPECT_NEAR(rgb[middle + 1], 100, tolerance);
        EXPECT_NEAR(rgb[middle + 2], 200, tolerance);
        std::remove(path.c_str());
    }
}

TEST(VideoWriter, KnowsItsFormatsAndColoursAndRefusesOthers)
{
    // Starts as a format other than the first expected one, so the check below shows that the call
    // really wrote its result.
    VideoFormat format = VideoFormat::webm;
    EXPECT_TRUE(videoFormatOf("a/match.MP4", format));
    EXPECT_EQ(format, VideoFormat::mp4);
    EXPECT_TRUE(videoFormatOf("match.webm", format));
    EXPECT_EQ(format, VideoFormat::webm);
    EXPECT_TRUE(videoFormatOf("frames.rgb", format));
    EXPECT_EQ(format, VideoFormat::raw);
    // In turn: an unknown extension, no dot, nothing before the dot, a known extension that is not
    // the last, and an empty path.
    for (const char* other : {"match.avi", "mp4", ".webm", "match.mp4.txt", ""})
        EXPECT_FALSE(videoFormatOf(other, format)) << other;
    VideoColours colours = VideoColours::exact;
    EXPECT_TRUE(videoColoursNamed("everywhere", colours));
    EXPECT_EQ(colours, VideoColours::everywhere);
    EXPECT_TRUE(videoColoursNamed("exact", colours));
    EXPECT_EQ(colours, VideoColours::exact);
    // Unlike file extensions, these names must match in case.
    for (const char* other : {"Exact", "444", ""})
        EXPECT_FALSE(videoColoursNamed(other, colours)) << other;

    // In turn: 128 does not divide by 3, a width of 0, an odd width of 129, and a height of 100
    // that shrinks by 4 to an odd 25.
    const VideoSettings bad[] = {{VideoFormat::mp4, width, height, 3},
                                 {VideoFormat::mp4, 0, height, 1},
                                 {VideoFormat::mp4, width + 1, height, 1},
                                 {VideoFormat::webm, width, height + 4, 4}};
    for (const VideoSettings& settings : bad) {
        OutputFile out;
        std::string error;
        ASSERT_TRUE(out.open(scratchPath("bad.mp4"), error)) << error;
        VideoWriter writer;
        EXPECT_FALSE(writer.start(settings, out, error)) << settings.width << "x" << settings.height;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
