#include "gfx/field.h"

#include "core/frame_counter.h"
#include "core/random.h"
#include "gfx/disc.h"
#include "gfx/erase.h"
#include "platform/video.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

FieldMap fieldMap;
int32_t sweepReversed = 0;

namespace {

constexpr int centreX = screenCentreX;
constexpr int centreY = screenCentreY;
constexpr int lineStride = 16;

// The intensities again, row by row: the sweep paints row by row, and reading
// the column-by-column map along a row would touch a new cache line per pixel.
// Written by buildField together with the map.
uint8_t fieldRows[screenHeight][screenWidth];

// The map's intensities into the row-by-row copy, in squares of 64 by 64
// cells, within which both the column-by-column reads and the row-by-row
// writes stay in cache.
void copyFieldByRows()
{
    constexpr int square = 64;
    for (int y0 = 0; y0 < screenHeight; y0 += square)
        for (int x0 = 0; x0 < screenWidth; x0 += square)
            for (int y = y0; y < y0 + square; ++y)
                for (int x = x0; x < x0 + square; ++x)
                    fieldRows[y][x] = fieldMap.intensity(x, y);
}

}  // namespace

uint8_t fieldSample(int x, int y)
{
    if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight)
        return 0;
    return fieldMap.intensity(x, y);
}

void buildField()
{
    for (int x = 0; x < screenWidth; ++x) {
        fieldMap.setIntensity(x, 0, 255);
        fieldMap.setIntensity(x, screenHeight - 1, 255);
    }
    for (int y = 0; y < screenHeight; ++y) {
        fieldMap.setIntensity(0, y, 255);
        fieldMap.setIntensity(screenWidth - 1, y, 255);
    }
    // The brightness depends only on how far the ring distance is from 255
    // (0 to 256 over the interior), so the square roots are taken once.
    uint8_t brightnessAt[512];
    for (int t = 0; t < 512; ++t) {
        const int v = static_cast<int>(std::trunc(255.0 - 16.0 * std::sqrt(static_cast<double>(t))));
        brightnessAt[t] = static_cast<uint8_t>(v);  // -1 at the three cells where d is 511 becomes 255
    }
    // The ring distance keeps its value when dx or dy changes sign, so one
    // quarter of the offsets is computed and mirrored into the other three.
    constexpr int quarterWidth = centreX;   // |dx| up to 511 over the interior
    constexpr int quarterHeight = centreY;  // |dy| up to 383
    std::vector<uint8_t> quarter(static_cast<size_t>(quarterWidth) * quarterHeight);
    for (int dx = 0; dx < quarterWidth; ++dx) {
        for (int dy = 0; dy < quarterHeight; ++dy) {
            const int d = static_cast<int>(ringDistance(dx, dy, 255.0));
            quarter[dx * quarterHeight + dy] = brightnessAt[std::abs(d - 255)];
        }
    }
    for (int x = 1; x < screenWidth - 1; ++x) {
        const uint8_t* column = &quarter[std::abs(x - centreX) * quarterHeight];
        for (int y = 1; y < screenHeight - 1; ++y)
            fieldMap.setIntensity(x, y, column[std::abs(y - centreY)]);
    }
    copyFieldByRows();
}

namespace {

// The 256 colours of this call, one per intensity.
struct ShadePalette {
    uint32_t colour[256];
};

// mapColour of every shade under one mask; kept while the mask and the screen's format stay.
const uint32_t* shadeColours()
{
    static uint32_t colours[256];
    static ChannelMask mappedMask;
    static uint32_t mappedScreen = 0;  // no screen yet
    const bool stale = mappedScreen != screenGeneration() || mappedMask.red != channelMask.red ||
                       mappedMask.green != channelMask.green || mappedMask.blue != channelMask.blue;
    if (stale) {
        for (int shade = 0; shade < 256; ++shade)
            colours[shade] = mapColour(static_cast<uint8_t>(shade * channelMask.red),
                                       static_cast<uint8_t>(shade * channelMask.green),
                                       static_cast<uint8_t>(shade * channelMask.blue));
        mappedMask = channelMask;
        mappedScreen = screenGeneration();
    }
    return colours;
}

ShadePalette makePalette(int level)
{
    const uint32_t* colours = shadeColours();
    ShadePalette palette;
    for (int intensity = 0; intensity < 256; ++intensity) {
        // level / 128.0 * intensity is exact in doubles, so integer arithmetic gives the same shade.
        palette.colour[intensity] = colours[(level * intensity / 128) & 255];
    }
    return palette;
}

// The first column at or right of x that lies on the given residue modulo 16.
int columnOnResidue(int x, int residue)
{
    return x + ((residue - x) % lineStride + lineStride) % lineStride;
}

// Paints the due pixels row by row, top to bottom. The left quarter's columns
// and the top quarter's rows lie on one residue modulo 16, the right quarter's
// columns and the bottom quarter's rows on the other. A column belongs to its
// quarter from row 384 - |dx| to 384 + |dx|, a row to its quarter from column
// 512 - |dy| to 512 + |dy|. Walking down a column would touch a new cache line
// with every pixel; across a row the due column pixels, 16 apart, fall one to
// a cache line in order.
void paintDuePixels(int leftTopResidue, int rightBottomResidue, const ShadePalette& palette)
{
    for (int y = 0; y < screenHeight; ++y) {
        const int dy = std::abs(y - centreY);
        uint32_t* pixels = screenRows.row(y);
        const uint8_t* intensity = fieldRows[y];
        const int leftEnd = std::min(centreX - 1, centreX - dy);
        for (int x = leftTopResidue; x <= leftEnd; x += lineStride)
            pixels[x] = palette.colour[intensity[x]];
        for (int x = columnOnResidue(std::max(centreX + 1, centreX + dy), rightBottomResidue); x < screenWidth;
             x += lineStride)
            pixels[x] = palette.colour[intensity[x]];
        const bool rowDue =
            (y < centreY && y % lineStride == leftTopResidue) || (y > centreY && y % lineStride == rightBottomResidue);
        if (rowDue) {
            const int right = std::min(centreX + dy, screenWidth - 1);
            for (int x = std::max(centreX - dy, 0); x <= right; ++x)
                pixels[x] = palette.colour[intensity[x]];
        }
    }
}

}  // namespace

void sweepField()
{
    if (frameCounter % 256 == 0) {
        channelMask = randomChannelMask();
        sweepReversed = sweepReversed == 0 ? 1 : 0;
    }
    // Remainders keep the counter's sign: after the counter wraps, p runs from -15 to 0.
    const int phase = frameCounter % lineStride;
    const int level = std::abs(frameCounter % 256);
    const ShadePalette palette = makePalette(level);

    // Passes 1 and 3 visit the lines of residue p modulo 16, passes 2 and 4
    // those of residue 15 - p; lines off the screen (negative phases) hold no
    // pixel. Every due pixel takes the same colour whichever pass reaches it,
    // so the order of painting is free.
    const int firstResidue = (phase + lineStride) % lineStride;
    const int lastResidue = lineStride - 1 - firstResidue;
    if (sweepReversed == 0)
        paintDuePixels(firstResidue, lastResidue, palette);
    else
        paintDuePixels(lastResidue, firstResidue, palette);
}
