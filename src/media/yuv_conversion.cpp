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

// A row of weights for red, green and blue, in 16-bit fixed point.
struct Weights {
    int32_t red, green, blue;
    int32_t of(const uint8_t* pixel, PixelBytes layout) const
    {
        return red * pixel[layout.red] + green * pixel[layout.green] + blue * pixel[layout.blue];
    }
};

constexpr int32_t fixed(double weight)
{
    return static_cast<int32_t>(weight * 65536 + (weight < 0 ? -0.5 : 0.5));
}

// BT.709 in studio range: luma 16 to 235, chroma 16 to 240 about 128. The chroma
// rows sum to 0 exactly (green takes up the rounding), so grey has no colour.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
constexpr double lumaSpan = 219.0 / 255, chromaSpan = 224.0 / 255;
constexpr Weights studioLuma{fixed(kr * lumaSpan), fixed(kg* lumaSpan), fixed(kb* lumaSpan)};
constexpr int32_t studioBlueRed = fixed(-kr * chromaSpan / (2 * (1 - kb)));
constexpr int32_t studioBlueBlue = fixed(chromaSpan / 2);
constexpr Weights studioBlue{studioBlueRed, -studioBlueRed - studioBlueBlue, studioBlueBlue};
constexpr int32_t studioRedBlue = fixed(-kb * chromaSpan / (2 * (1 - kr)));
constexpr int32_t studioRedRed = fixed(chromaSpan / 2);
constexpr Weights studioRed{studioRedRed, -studioRedRed - studioRedBlue, studioRedBlue};
constexpr int32_t lumaFloor = 16 << 16;

// Studio-range sums never leave 0 .. 255 << 16: no clamping.
uint8_t studioLevel(int32_t fixedSum)
{
    return static_cast<uint8_t>(fixedSum >> 16);
}

uint8_t* planeRow(const YuvPlanes& planes, int plane, int row)
{
    return planes.rows[plane] + static_cast<ptrdiff_t>(row) * planes.strides[plane];
}

}  // namespace

void convertToYuv444(const uint8_t* pixels, size_t stride, PixelBytes layout, int width, int height,
                     const YuvPlanes& planes)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = pixels + static_cast<size_t>(y) * stride;
        uint8_t* const luma = planeRow(planes, 0, y);
        uint8_t* const blue = planeRow(planes, 1, y);
        uint8_t* const red = planeRow(planes, 2, y);
        for (int x = 0; x < width; ++x, pixel += layout.size) {
            const int32_t r = pixel[layout.red], g = pixel[layout.green], b = pixel[layout.blue];
            // Every sum stays within 0 .. 256 << 16: no chroma sum goes below zero.
            luma[x] = level(lumaRed * r + lumaGreen * g + lumaBlue * b + half);
            blue[x] = level(blueRed * r + blueGreen * g + blueBlue * b + chromaZero + half);
            red[x] = level(redRed * r + redGreen * g + redBlue * b + chromaZero + half);
        }
    }
}

void convertToDoubledYuv420(const uint8_t* pixels, size_t stride, PixelBytes layout, int width, int height,
                            const YuvPlanes& planes)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = pixels + static_cast<size_t>(y) * stride;
        uint8_t* const lumaAbove = planeRow(planes, 0, 2 * y);
        uint8_t* const lumaBelow = planeRow(planes, 0, 2 * y + 1);
        uint8_t* const blue = planeRow(planes, 1, y);
        uint8_t* const red = planeRow(planes, 2, y);
        for (int x = 0; x < width; ++x, pixel += layout.size) {
            const uint8_t luma = studioLevel(studioLuma.of(pixel, layout) + lumaFloor + half);
            lumaAbove[2 * x] = lumaAbove[2 * x + 1] = lumaBelow[2 * x] = lumaBelow[2 * x + 1] = luma;
            blue[x] = studioLevel(studioBlue.of(pixel, layout) + chromaZero + half);
            red[x] = studioLevel(studioRed.of(pixel, layout) + chromaZero + half);
        }
    }
}
