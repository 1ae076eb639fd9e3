// The screen's conversion to YUV, checked against swscale's exact-rounding conversion.
#include "media/yuv_conversion.h"

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Every level of red and green meets a spread of blues, and the six pure colours, black and white, end each row.
constexpr int width = 264, height = 256;

std::vector<uint8_t> testColours()
{
    const uint8_t pure[8][3] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                {0, 0, 255}, {255, 0, 255},   {0, 255, 255}, {255, 255, 0}};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint8_t pixel[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                      static_cast<uint8_t>((x * 7 + y * 13) & 255)};
            rgb.insert(rgb.end(), pixel, pixel + 3);
        }
        for (const auto& colour : pure)
            rgb.insert(rgb.end(), colour, colour + 3);
    }
    return rgb;
}

struct Planes {
    std::vector<uint8_t> bytes[3];
    YuvPlanes view;
    Planes()
    {
        for (int plane = 0; plane < 3; ++plane) {
            bytes[plane].assign(static_cast<size_t>(width + 8) * height, 0);
            view.rows[plane] = bytes[plane].data();
            view.strides[plane] = width + 8;  // padded rows, as FFmpeg's frames have
        }
    }
};

// swscale's exact-rounding conversion of the colours, every plane at full resolution: full-range
// BT.601, or studio-range BT.709.
bool swscaleTo444(const std::vector<uint8_t>& rgb, bool studio709, Planes& planes)
{
    SwsContext* converter = sws_getContext(
        width, height, AV_PIX_FMT_RGB24, width, height, studio709 ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUVJ444P,
        SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (converter == nullptr)
        return false;
    if (studio709) {
        const int* const bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    const uint8_t* const rows[1] = {rgb.data()};
    const int strides[1] = {width * 3};
    sws_scale(converter, rows, strides, 0, height, planes.view.rows, planes.view.strides);
    sws_freeContext(converter);
    return true;
}

TEST(YuvConversion, MatchesSwscaleToALevelInEitherPixelLayout)
{
    const std::vector<uint8_t> rgb = testColours();
    Planes expected;
    ASSERT_TRUE(swscaleTo444(rgb, false, expected));

    // The same colours as 0x00RRGGBB words, little-endian, with a padding word at the end of each row.
    constexpr size_t wordStride = (width + 1) * 4;
    std::vector<uint8_t> words(wordStride * height, 0xee);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            uint8_t* word = &words[y * wordStride + x * 4];
            word[0] = pixel[2];
            word[1] = pixel[1];
            word[2] = pixel[0];
        }
    Planes fromRgb, fromWords;
    convertToYuv444(rgb.data(), width * 3, PixelBytes{0, 1, 2, 3}, width, height, fromRgb.view);
    convertToYuv444(words.data(), wordStride, PixelBytes{2, 1, 0, 4}, width, height, fromWords.view);

    for (int plane = 0; plane < 3; ++plane) {
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * (width + 8) + x;
                worst = std::max(worst, std::abs(fromRgb.bytes[plane][at] - expected.bytes[plane][at]));
                ASSERT_EQ(fromWords.bytes[plane][at], fromRgb.bytes[plane][at])
                    << "plane " << plane << " at " << x << "," << y;
            }
        EXPECT_LE(worst, 1) << "plane " << plane;
    }
    // Pure blue and pure red reach the top of their own chroma planes, not past it.
    const size_t lastRow = static_cast<size_t>(height - 1) * (width + 8);
    EXPECT_EQ(fromRgb.bytes[1][lastRow + 256 + 4], 255);  // blue's Cb
    EXPECT_EQ(fromRgb.bytes[2][lastRow + 256 + 2], 255);  // red's Cr
    EXPECT_EQ(fromRgb.bytes[0][lastRow + 256 + 1], 255);  // white's Y
}

TEST(YuvConversion, DoubledStudioRangeMatchesSwscalesBt709ToALevel)
{
    const std::vector<uint8_t> rgb = testColours();
    // swscale's studio-range BT.709 at the screen's own size, every plane full: what each 2x2 block must carry.
    Planes expected;
    ASSERT_TRUE(swscaleTo444(rgb, true, expected));

    const int bigStride = 2 * width + 8;
    std::vector<uint8_t> luma(static_cast<size_t>(bigStride) * 2 * height), blue, red;
    blue.assign(static_cast<size_t>(width + 8) * height, 0);
    red.assign(blue.size(), 0);
    YuvPlanes planes;
    planes.rows[0] = luma.data();
    planes.rows[1] = blue.data();
    planes.rows[2] = red.data();
    planes.strides[0] = bigStride;
    planes.strides[1] = planes.strides[2] = width + 8;
    convertToDoubledYuv420(rgb.data(), width * 3, PixelBytes{0, 1, 2, 3}, width, height, planes);

    int worst[3] = {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * (width + 8) + x;
            const uint8_t* const block = &luma[static_cast<size_t>(2 * y) * bigStride + 2 * x];
            for (const uint8_t sub : {block[0], block[1], block[bigStride], block[bigStride + 1]})
                ASSERT_EQ(sub, block[0]) << "the block at " << x << "," << y << " is not one luma level";
            worst[0] = std::max(worst[0], std::abs(block[0] - expected.bytes[0][at]));
            worst[1] = std::max(worst[1], std::abs(blue[at] - expected.bytes[1][at]));
            worst[2] = std::max(worst[2], std::abs(red[at] - expected.bytes[2][at]));
        }
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_LE(worst[plane], 1) << "plane " << plane;
    // Studio range: black and white at 16 and 235, pure blue and red at the top of their chroma, 240.
    const size_t lastRow = static_cast<size_t>(height - 1) * (width + 8);
    const size_t lastLuma = static_cast<size_t>(2 * height - 1) * bigStride;
    EXPECT_EQ(luma[lastLuma + 2 * 256], 16);   // black
    EXPECT_EQ(luma[lastLuma + 2 * 257], 235);  // white
    EXPECT_EQ(blue[lastRow + 256 + 4], 240);   // blue's Cb
    EXPECT_EQ(red[lastRow + 256 + 2], 240);    // red's Cr
}

}  // namespace
