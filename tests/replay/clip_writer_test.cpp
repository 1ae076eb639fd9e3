// The clip encoder on small made-up frames, read back with libwebp's animation decoder.
#include "media/clip_writer.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Decoded {
    int width = 0, height = 0;
    // The decoder reports when a frame ends, counted from the start of the clip, so these add up:
    // three frames of 50 ms give 50, 100, 150.
    std::vector<int> endTimes;                 // ms, one per frame
    std::vector<std::vector<uint8_t>> frames;  // RGB, row by row
};

// Returns an empty clip after a non-fatal failure when the bytes can't be opened, so the caller's
// own size checks fail next instead of the test crashing. WebPData merely points at the bytes, so
// they must outlive the decoder; here both last until the function returns.
Decoded decode(const std::vector<uint8_t>& bytes)
{
    Decoded clip;
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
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
    // The decoder owns the buffer behind rgba and reuses it for the next frame, so the pixels are
    // copied out before the loop goes round again.
    while (WebPAnimDecoderHasMoreFrames(decoder) && WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
        clip.endTimes.push_back(timestamp);
        std::vector<uint8_t> rgb;
        // Four bytes per pixel come in and three are kept: pixel 2 starts at byte 8, and bytes 8
        // to 10 are copied while the alpha at byte 11 is dropped.
        for (int i = 0; i < clip.width * clip.height; ++i)
            rgb.insert(rgb.end(), rgba + 4 * i, rgba + 4 * i + 3);
        clip.frames.push_back(rgb);
    }
    WebPAnimDecoderDelete(decoder);
    return clip;
}

// Writes the clip through a stream in memory, as the tool writes it to a file.
std::vector<uint8_t> finishInMemory(ClipWriter& writer)
{
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&buffer, &size);
    std::string error;
    const bool finished = writer.finish(memory, error);
    // The stream sets buffer and size for good when it is flushed or closed, so closing must come
    // before they are read. The buffer then belongs to this function, which copies it and frees
    // it.
    std::fclose(memory);
    EXPECT_TRUE(finished) << error;
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// A frame whose 2x2 and 4x4 block sums land on every remainder, halves included.
std::vector<uint8_t> patternFrame(int width, int height, int salt)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb.push_back(static_cast<uint8_t>((x * 37 + y * 101 + c * 59 + salt * 13) % 256));
    return rgb;
}

// Averages blocks of scale x scale pixels, channel by channel, as the expected result for the
// encoder. Width and height must be multiples of scale, or the inner loops would run past the end
// of a row or of the frame.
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
                // Adding half the area rounds to nearest with halves going up. For scale 2, a sum
                // of 10 gives (10 + 2) / 4 = 3 and a sum of 9 gives 11 / 4 = 2. At scale 1 the
                // addend is 0 and the pixel comes back unchanged.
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
        std::string error;
        ASSERT_TRUE(writer.start({width, height, scale, -1, 50}, error)) << error;
        std::vector<std::vector<uint8_t>> sources;
        for (int n = 0; n < frameCount; ++n) {
            sources.push_back(patternFrame(width, height, n));
            ASSERT_TRUE(writer.addFrame(sources.back().data(), width * 3, error)) << error;
        }
        EXPECT_EQ(writer.frames(), frameCount);
        const Decoded clip = decode(finishInMemory(writer));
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
    // A stride of 29 bytes holds 24 bytes of pixels and 5 of 0xee. A writer that took rows as
    // packed would pick up 0xee from the second row on.
    std::vector<uint8_t> padded(static_cast<size_t>(stride) * height, 0xee);
    for (int y = 0; y < height; ++y)
        std::copy_n(packed.begin() + y * width * 3, width * 3, padded.begin() + y * stride);
    ClipWriter writer;
    std::string error;
    ASSERT_TRUE(writer.start({width, height, 1, -1, 33}, error)) << error;
    ASSERT_TRUE(writer.addFrame(padded.data(), stride, error)) << error;
    const Decoded clip = decode(finishInMemory(writer));
    ASSERT_EQ(clip.frames.size(), 1u);
    EXPECT_EQ(clip.frames[0], packed);
}

// Pixels are not compared, since lossy coding changes them; size, frame count and end times must
// still be exact.
TEST(ClipWriter, LossyClipKeepsItsFramesAndTiming)
{
    constexpr int width = 64, height = 48;
    ClipWriter writer;
    std::string error;
    ASSERT_TRUE(writer.start({width, height, 2, 30, 99}, error)) << error;
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(writer.addFrame(patternFrame(width, height, n).data(), width * 3, error)) << error;
    const Decoded clip = decode(finishInMemory(writer));
    EXPECT_EQ(clip.width, 32);
    EXPECT_EQ(clip.height, 24);
    EXPECT_EQ(clip.endTimes, (std::vector<int>{99, 198, 297, 396}));
}

TEST(ClipWriter, RefusesSettingsItCannotKeep)
{
    // Each row breaks one rule: 1024 is no multiple of 3, scale 0, width 30 and height 22 are no
    // multiples of 4, width 0, quality 101, a duration of 0, and one a step above 0xffffff.
    const ClipSettings bad[] = {
        {1024, 768, 3, -1, 33}, {1024, 768, 0, -1, 33},  {30, 24, 4, -1, 33},   {32, 22, 4, -1, 33},
        {0, 768, 1, -1, 33},    {1024, 768, 2, 101, 33}, {1024, 768, 2, -1, 0}, {1024, 768, 2, -1, 0x1000000},
    };
    for (const ClipSettings& settings : bad) {
        ClipWriter writer;
        std::string error;
        EXPECT_FALSE(writer.start(settings, error))
            << settings.width << "x" << settings.height << " scale " << settings.scale << " quality "
            << settings.quality << " frameMs " << settings.frameMs;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ClipWriter, RefusesAFrameThatWouldEndPastTheLongestTimestamp)
{
    // Frames of the longest duration: the 128th ends just short of 2^31 ms, a 129th would pass it.
    constexpr int longest = 0xffffff;
    const std::vector<uint8_t> frame = patternFrame(4, 4, 0);
    ClipWriter writer;
    std::string error;
    ASSERT_TRUE(writer.start({4, 4, 1, -1, longest}, error)) << error;
    // Using n as the salt makes all 128 frames differ. They end at 128 * 16777215 = 2147483520 ms,
    // 127 short of the largest int.
    for (int n = 0; n < 128; ++n)
        ASSERT_TRUE(writer.addFrame(patternFrame(4, 4, n).data(), 12, error)) << "frame " << n << ": " << error;
    EXPECT_FALSE(writer.addFrame(frame.data(), 12, error));
    // The refused frame must leave no trace: the count stays at 128 and the clip can still be
    // finished and decoded.
    EXPECT_EQ(writer.frames(), 128);
    const Decoded clip = decode(finishInMemory(writer));
    ASSERT_EQ(clip.endTimes.size(), 128u);
    EXPECT_EQ(clip.endTimes.back(), 128 * longest);
}

}  // namespace
