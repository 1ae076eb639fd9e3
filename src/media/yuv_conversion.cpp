#include "media/yuv_conversion.h"

namespace {

// BT.601's weights in 16-bit fixed point; each row sums to 65536 (luma) or 0 (chroma).
constexpr int32_t lumaRed = 19595, lumaGreen = 38470, lumaBlue = 7471;
constexpr int32_t blueRed = -11059, blueGreen = -21709, blueBlue = 32768;
constexpr int32_t redRed = 32768, redGreen = -27439, redBlue = -5329;
constexpr int32_t half = 1 << 15;
constexpr int32_t chromaZero = 128 << 16;

// Pure blue (or red) rounds up to 256 in its own chroma plane: it stays at the top level.
uint8_t level(int32_t fixed)
{
    const int32_t value = fixed >> 16;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

void convertToYuv444(const uint8_t* pixels, size_t stride, PixelBytes layout, int width, int height,
                     const YuvPlanes& planes)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = pixels + static_cast<size_t>(y) * stride;
        uint8_t* const luma = planes.rows[0] + static_cast<ptrdiff_t>(y) * planes.strides[0];
        uint8_t* const blue = planes.rows[1] + static_cast<ptrdiff_t>(y) * planes.strides[1];
        uint8_t* const red = planes.rows[2] + static_cast<ptrdiff_t>(y) * planes.strides[2];
        for (int x = 0; x < width; ++x, pixel += layout.size) {
            const int32_t r = pixel[layout.red], g = pixel[layout.green], b = pixel[layout.blue];
            // Every sum stays within 0 .. 256 << 16: no chroma sum goes below zero.
            luma[x] = level(lumaRed * r + lumaGreen * g + lumaBlue * b + half);
            blue[x] = level(blueRed * r + blueGreen * g + blueBlue * b + chromaZero + half);
            red[x] = level(redRed * r + redGreen * g + redBlue * b + chromaZero + half);
        }
    }
}
