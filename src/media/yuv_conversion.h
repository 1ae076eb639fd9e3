#pragma once
// The screen's colours as full-range BT.601 YUV with every plane at full
// resolution (4:4:4), the form the H.264 and VP9 videos are encoded from.
#include <cstddef>
#include <cstdint>

// Where red, green and blue lie in each pixel, and how many bytes a pixel takes.
struct PixelBytes {
    int red = 0, green = 1, blue = 2;
    int size = 3;
};

struct YuvPlanes {
    uint8_t* rows[3] = {};  // Y, Cb, Cr
    int strides[3] = {};
};

// Converts width x height pixels, rounded to the nearest level; `stride`
// bytes from one source row to the next.
void convertToYuv444(const uint8_t* pixels, size_t stride, PixelBytes layout, int width, int height,
                     const YuvPlanes& planes);
