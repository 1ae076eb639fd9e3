// The clip encoder on small made-up frames, read back with libwebp's animation decoder.
#include "media/clip_writer.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The times add up from the clip's start, so a frame's own duration is the difference from the
// entry before it.
struct Decoded {
    int width = 0, height = 0;
    std::vector<int> endTimes;                 // ms, one per frame
    std::vector<std::vector<uint8_t>> frames;  // RGB, row by row
};

Decoded decode(const std::vector<uint8_t>& bytes)
{
    Decoded clip;
    // Only points at the caller's bytes, which must therefore stay in place until the decoder is
    // deleted.
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    // An unreadable clip gives an empty result, with size 0 and no frames, so callers must check
    // the frame count before they index.
    if (decoder == nullptr) {
        ADD_FAILURE() << "not an animated WebP";
        return clip;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    clip.width = static_cast<int>(info.canvas_width);
    clip.height = static_cast<int>(info.canvas_height);
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    // A frame that fails to decode also ends the loop, so damage shows up as too few frames.
    while (WebPAnimDecoderHasMoreFrames(decoder) && WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
        clip.endTimes.push_back(timestamp);
        std::vector<uint8_t> rgb;
        // The pixel buffer belongs to the decoder and is reused for the next frame, so the colours
        // are copied out here. The fourth byte of each pixel, alpha, is dropped.
        for (int i = 0; i < clip.width * clip.height; ++i)
            rgb.insert(rgb.end(), rgba + 4 * i, rgba + 4 * i + 3);
        clip.frames.push_back(rgb);
    }
    WebPAnimDecoderDelete(decoder);
    return clip;
}

// A clip's file in the test's scratch folder, written through OutputFile as the tool writes it.
class ClipFile {
public:
    // The process id keeps test processes that run side by side apart, and the counter does the
    // same for the clips within one process.
    ClipFile()
        : path(testing::TempDir() + "clip-" + std::to_string(::getpid()) + "-" + std::to_string(++made) + ".webp")
    {
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns from its function with a statement that a
        // constructor does not allow. The same holds for finish(), which returns a value.
        EXPECT_TRUE(out.open(path, error)) << error;
    }
    // The result is ignored: a test whose clip was refused never commits, and there may be nothing
    // to remove.
    ~ClipFile() { std::remove(path.c_str()); }

    // Finishes the clip, commits the file and reads it back.
    std::vector<uint8_t> finish(ClipWriter& writer)
    {
        std::string error;
        // The writer keeps the latest frame back until it knows how long it lasts, so it must
        // finish before the file is committed and read.
        EXPECT_TRUE(writer.finish(error)) << error;
        EXPECT_TRUE(out.commit(error)) << error;
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // The bytes in the file so far.
    long written()
    {
        std::fflush(out.stream());
        return std::ftell(out.stream());
    }

    const std::string path;
    OutputFile out;

private:
    static inline int made = 0;
};

// A frame whose 2x2 and 4x4 block sums land on every remainder, halves included.
std::vector<uint8_t> patternFrame(int width, int height, int salt)
{
    // Pixel (1, 0) with salt 0 is 37, 96, 155. Each step in salt shifts all the values by 13, so
    // successive frames differ everywhere.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb.push_back(static_cast<uint8_t>((x * 37 + y * 101 + c * 59 + salt * 13) % 256));
    return rgb;
}

// The expected result, computed independently of the encoder. Width and height must be multiples
// of scale, or the inner loops read past the row or the frame.
std::vector<uint8_t> averaged(const std::vector<uint8_t>& rgb, int width, int height, int scale)
{
    std::vector<uint8_t> out;
    const int area = scale * scale;
    for (int y = 0; y < height; y += scale)
        for (int x = 0; x < width; x += scale)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += rgb[((y + dy) * width + x + dx) * 3 + c];
                // Adding half the area rounds halves up: a sum of 278 over 4 pixels gives 280 / 4
                // = 70. At scale 1 nothing is added and the frame comes back unchanged.
                out.push_back(static_cast<uint8_t>((sum + area / 2) / area));
            }
    return out;
}

TEST(ClipWriter, LosslessFramesAreTheRoundedBlockAverages)
{
    constexpr int width = 32, height = 24, frameCount = 3;
    for (const int scale : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ClipWriter writer;
        ClipFile file;
        std::string error;
        // The settings are width, height, scale, quality and milliseconds a frame. A quality of -1
        // asks for lossless, which is what allows the exact comparison at the end.
        ASSERT_TRUE(writer.start({width, height, scale, -1, 50}, file.out, error)) << error;
        std::vector<std::vector<uint8_t>> sources;
        for (int n = 0; n < frameCount; ++n) {
            // Taken before the frame is added. The first frame has none before it to write out, so
            // growth is expected only from the second on.
            const long before = file.written();
            sources.push_back(patternFrame(width, height, n));
            ASSERT_TRUE(writer.addFrame(sources.back().data(), width * 3, error)) << error;
            // Each frame goes to the file once the next one shows how long it lasts.
            if (n > 0) {
                EXPECT_GT(file.written(), before) << "frame " << n << " held in memory";
            }
        }
        EXPECT_EQ(writer.frames(), frameCount);
        const Decoded clip = decode(file.finish(writer));
        EXPECT_EQ(clip.width, width / scale);
        EXPECT_EQ(clip.height, height / scale);
        EXPECT_EQ(clip.endTimes, (std::vector<int>{50, 100, 150}));
        ASSERT_EQ(clip.frames.size(), static_cast<size_t>(frameCount));
        for (int n = 0; n < frameCount; ++n)
            EXPECT_EQ(clip.frames[n], averaged(sources[n], width, height, scale)) << "frame " << n;
    }
}

TEST(ClipWriter, RowsAreReadAStrideApart)
{
    // Each row of the source is followed by 5 bytes of padding that must not show.
    constexpr int width = 8, height = 4, stride = width * 3 + 5;
    const std::vector<uint8_t> packed = patternFrame(width, height, 7);
    std::vector<uint8_t> padded(static_cast<size_t>(stride) * height, 0xee);
    for (int y = 0; y < height; ++y)
        std::copy_n(packed.begin() + y * width * 3, width * 3, padded.begin() + y * stride);
    ClipWriter writer;
    ClipFile file;
    std::string error;
    ASSERT_TRUE(writer.start({width, height, 1, -1, 33}, file.out, error)) << error;
    // Row 1 starts at byte 29. A writer that assumed packed rows would start it at byte 24 and
    // take in five bytes of 0xee.
    ASSERT_TRUE(writer.addFrame(padded.data(), stride, error)) << error;
    const Decoded clip = decode(file.finish(writer));
    ASSERT_EQ(clip.frames.size(), 1u);
    EXPECT_EQ(clip.frames[0], packed);
}

TEST(ClipWriter, LossyClipKeepsItsFramesAndTiming)
{
    constexpr int width = 64, height = 48;
    ClipWriter writer;
    ClipFile file;
    std::string error;
    ASSERT_TRUE(writer.start({width, height, 2, 30, 99}, file.out, error)) << error;
    // The pixels are not compared, as lossy coding may change them; size, frame count and end
    // times must still be exact.
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(writer.addFrame(patternFrame(width, height, n).data(), width * 3, error)) << error;
    const Decoded clip = decode(file.finish(writer));
    EXPECT_EQ(clip.width, 32);
    EXPECT_EQ(clip.height, 24);
    EXPECT_EQ(clip.endTimes, (std::vector<int>{99, 198, 297, 396}));
}

// The largest mean absolute error of any 8x8 block (any channel), for frames of equal size.
double worstBlockError(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width, int height)
{
    // The worst block is kept because an average would hide it: in a 64x32 frame, one block of 32
    // that is off by 10 gives 10 here but only about 0.3 over the whole frame.
    double worst = 0;
    for (int top = 0; top < height; top += 8)
        for (int left = 0; left < width; left += 8) {
            int sum = 0, count = 0;
            // Blocks at the right and bottom edges may be smaller, so the bytes are counted and
            // not taken as 192. x runs over bytes, which covers all three channels.
            for (int y = top; y < std::min(top + 8, height); ++y)
                for (int x = left * 3; x < std::min(left + 8, width) * 3; ++x, ++count)
                    sum += std::abs(got[y * width * 3 + x] - want[y * width * 3 + x]);
            worst = std::max(worst, static_cast<double>(sum) / count);
        }
    return worst;
}

TEST(ClipWriter, LossyFramesFollowASlowChangeWithoutBlocksLeftBehind)
{
    // A left half that brightens by 2 a frame, under any lossy tolerance, beside a
    // right half that stays: each lossy frame must still show where the source is.
    constexpr int width = 64, height = 32, frameCount = 40;
    for (const int quality : {50, 75, 100}) {
        SCOPED_TRACE(testing::Message() << "quality " << quality);
        ClipWriter writer;
        ClipFile file;
        std::string error;
        ASSERT_TRUE(writer.start({width, height, 1, quality, 33}, file.out, error)) << error;
        std::vector<std::vector<uint8_t>> sources;
        for (int n = 0; n < frameCount; ++n) {
            // The right half stays at 40. The left half goes from 60 in frame 0 to 138 in frame
            // 39, so it never leaves the range of a byte.
            std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 40);
            for (int y = 0; y < height; ++y)
                std::fill_n(rgb.begin() + y * width * 3, width / 2 * 3, static_cast<uint8_t>(60 + 2 * n));
            sources.push_back(rgb);
            ASSERT_TRUE(writer.addFrame(rgb.data(), width * 3, error)) << error;
        }
        const Decoded clip = decode(file.finish(writer));
        ASSERT_EQ(clip.frames.size(), static_cast<size_t>(frameCount));
        // A block left unchanged for three frames is off by 3 * 2 = 6, which already fails the
        // limit; what is below it leaves room for ordinary lossy error.
        for (int n = 0; n < frameCount; ++n)
            EXPECT_LT(worstBlockError(clip.frames[n], sources[n], width, height), 6.0) << "frame " << n;
    }
}

TEST(ClipWriter, RefusesSettingsItCannotKeep)
{
    // Each row breaks a rule: a scale of 3 or 0, a width of 30 or a height of 22 that 4 does not
    // divide, an empty width, a quality above 100, and a duration of 0 or one above 0xffffff, the
    // largest that 24 bits hold.
    const ClipSettings bad[] = {
        {1024, 768, 3, -1, 33}, {1024, 768, 0, -1, 33},  {30, 24, 4, -1, 33},   {32, 22, 4, -1, 33},
        {0, 768, 1, -1, 33},    {1024, 768, 2, 101, 33}, {1024, 768, 2, -1, 0}, {1024, 768, 2, -1, 0x1000000},
    };
    for (const ClipSettings& settings : bad) {
        ClipWriter writer;
        ClipFile file;
        std::string error;
        EXPECT_FALSE(writer.start(settings, file.out, error))
            << settings.width << "x" << settings.height << " scale " << settings.scale << " quality "
            << settings.quality << " frameMs " << settings.frameMs;
        // Refusal alone is not enough; the caller must also get a message to show.
        EXPECT_FALSE(error.empty());
    }
}

TEST(ClipWriter, RefusesAFrameThatWouldEndPastTheLongestTimestamp)
{
    // Frames of the longest duration: the 128th ends just short of 2^31 ms, a 129th would pass it.
    constexpr int longest = 0xffffff;
    const std::vector<uint8_t> frame = patternFrame(4, 4, 0);
    ClipWriter writer;
    ClipFile file;
    std::string error;
    ASSERT_TRUE(writer.start({4, 4, 1, -1, longest}, file.out, error)) << error;
    // Salts 0 to 127 give 128 different frames, so none of them repeats another. The stride of 12
    // is four pixels of three bytes.
    for (int n = 0; n < 128; ++n)
        ASSERT_TRUE(writer.addFrame(patternFrame(4, 4, n).data(), 12, error)) << "frame " << n << ": " << error;
    // The refusal must leave the clip as it was: the count stays at 128 and the file can still be
    // finished and decoded.
    EXPECT_FALSE(writer.addFrame(frame.data(), 12, error));
    EXPECT_EQ(writer.frames(), 128);
    const Decoded clip = decode(file.finish(writer));
    ASSERT_EQ(clip.endTimes.size(), 128u);
    // 128 * 16777215 is 2147483520, which still fits in an int; one more frame would not.
    EXPECT_EQ(clip.endTimes.back(), 128 * longest);
}

}  // namespace
