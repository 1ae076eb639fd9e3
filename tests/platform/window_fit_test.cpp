// The window opens at the largest whole or half scale of 1024x768 that fits the
// screen's usable area, never below a half.
#include "platform/window_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowFit, TheLargestWholeOrHalfScaleThatFits)
{
    struct Case {
        int width, height;
        WindowSize expected;
    };
    const Case cases[] = {
        {1366, 768, {1024, 768}},   // the common small laptop screen, no panel
        {1366, 740, {512, 384}},    // the same with a panel: the game's own size no longer fits
        {1024, 768, {1024, 768}},   // exactly
        {1023, 768, {512, 384}},    // a pixel short
        {1920, 1080, {1024, 768}},  // 1.5x would be 1152 high
        {1920, 1152, {1536, 1152}}, {2560, 1440, {1536, 1152}}, {3840, 2160, {2560, 1920}},  // 4K: two and a half times
        {7680, 4320, {5632, 4224}},                                                          // five and a half
        {800, 600, {512, 384}},     {100, 100, {512, 384}},                                  // never below a half
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowSizeAt(fittingHalfScale(c.width, c.height)), c.expected) << c.width << "x" << c.height;
}

}  // namespace
