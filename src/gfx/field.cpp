#include "gfx/field.h"

#include "gfx/disc.h"
#include "gfx/screen.h"
#include "shell/frame_counter.h"
#include "shell/random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

FieldMap fieldMap;
int32_t sweepReversed = 0;

namespace {

constexpr int centreX = 512;
constexpr int centreY = 384;
constexpr int lineStride = 16;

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
    for (int x = 1; x < screenWidth - 1; ++x) {
        for (int y = 1; y < screenHeight - 1; ++y) {
            const int d = static_cast<int>(ringDistance(x - centreX, y - centreY, 255.0));
            fieldMap.setIntensity(x, y, brightnessAt[std::abs(d - 255)]);
        }
    }
}

namespace {

enum class Quarter { Left, Right, Top, Bottom };

// The 256 colours of this call, one per intensity.
struct ShadePalette {
    uint32_t colour[256];
};

ShadePalette makePalette(int level)
{
    ShadePalette palette;
    for (int intensity = 0; intensity < 256; ++intensity) {
        // level / 128.0 * intensity is exact in doubles, so integer arithmetic gives the same shade.
        const uint8_t shade = static_cast<uint8_t>(level * intensity / 128);
        palette.colour[intensity] = mapColour(static_cast<uint8_t>(shade * channelMask.red),
                                              static_cast<uint8_t>(shade * channelMask.green),
                                              static_cast<uint8_t>(shade * channelMask.blue));
    }
    return palette;
}

// A column belongs to the left or right quarter from the row 384 - |dx| to 384 + |dx|.
void paintColumn(int x, Quarter quarter, const ShadePalette& palette)
{
    if (x < 0 || x >= screenWidth)
        return;
    if ((quarter == Quarter::Left && x >= centreX) || (quarter == Quarter::Right && x <= centreX))
        return;
    const int half = std::abs(x - centreX);
    const int top = std::max(centreY - half, 0);
    const int bottom = std::min(centreY + half, screenHeight - 1);
    for (int y = top; y <= bottom; ++y)
        putPixel(screen, x, y, palette.colour[fieldMap.intensity(x, y)]);
}

// A row belongs to the top or bottom quarter from the column 512 - |dy| to 512 + |dy|.
void paintRow(int y, Quarter quarter, const ShadePalette& palette)
{
    if (y < 0 || y >= screenHeight)
        return;
    if ((quarter == Quarter::Top && y >= centreY) || (quarter == Quarter::Bottom && y <= centreY))
        return;
    const int half = std::abs(y - centreY);
    const int left = std::max(centreX - half, 0);
    const int right = std::min(centreX + half, screenWidth - 1);
    for (int x = left; x <= right; ++x)
        putPixel(screen, x, y, palette.colour[fieldMap.intensity(x, y)]);
}

}  // namespace

void sweepField()
{
    if (frameCounter % 256 == 0) {
        channelMask.red = drawRandom() % 2 != 0;
        channelMask.green = drawRandom() % 2 != 0;
        channelMask.blue = drawRandom() % 2 != 0;
        sweepReversed = sweepReversed == 0 ? 1 : 0;
    }
    // Remainders keep the counter's sign: after the counter wraps, p runs from -15 to 0.
    const int phase = frameCounter % lineStride;
    const int level = std::abs(frameCounter % 256);
    const ShadePalette palette = makePalette(level);

    const bool reversed = sweepReversed != 0;
    const Quarter firstColumns = reversed ? Quarter::Right : Quarter::Left;
    const Quarter lastColumns = reversed ? Quarter::Left : Quarter::Right;
    const Quarter firstRows = reversed ? Quarter::Bottom : Quarter::Top;
    const Quarter lastRows = reversed ? Quarter::Top : Quarter::Bottom;

    for (int x = phase; x < screenWidth; x += lineStride)
        paintColumn(x, firstColumns, palette);
    for (int x = screenWidth - 1 - phase; x >= 0; x -= lineStride)
        paintColumn(x, lastColumns, palette);
    for (int y = phase; y < screenHeight; y += lineStride)
        paintRow(y, firstRows, palette);
    for (int y = screenHeight - 1 - phase; y >= 0; y -= lineStride)
        paintRow(y, lastRows, palette);
}
