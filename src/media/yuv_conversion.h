#pragma once
// The screen's colours as YUV planes, the form the H.264 and VP9 videos are
// encoded from: full-range BT.601 with every plane at full resolution (4:4:4)
// for exact colours, or studio-range BT.709 with chroma at half resolution each
// way (4:2:0), the form every player plays, with every pixel doubled each way.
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

// Studio-range BT.709 4:2:0 at twice the size each way, every pixel a 2x2 block:
// each pixel keeps its own chroma sample, so one-pixel coloured lines stay sharp.
void convertToDoubledYuv420(const uint8_t* pixels, size_t stride, PixelBytes layout, int width, int height,
                            const YuvPlanes& planes);
