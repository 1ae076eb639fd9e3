// The screen's conversion to YUV, checked against swscale's exact-rounding conversion.
#include "media/yuv_conversion.h"

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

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

TEST(YuvConversion, MatchesSwscaleToALevelInEitherPixelLayout)
{
    const std::vector<uint8_t> rgb = testColours();
    Planes expected;
    SwsContext* converter =
        sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUVJ444P,
                       SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    ASSERT_NE(converter, nullptr);
    const uint8_t* const rows[1] = {rgb.data()};
    const int strides[1] = {width * 3};
    sws_scale(converter, rows, strides, 0, height, expected.view.rows, expected.view.strides);
    sws_freeContext(converter);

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

}  // namespace
