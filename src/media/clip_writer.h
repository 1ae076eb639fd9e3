#pragma once
// An animated WebP built one frame at a time. Each frame is downscaled by
// averaging and handed to libwebp's animation encoder at once, so memory stays
// flat in the length of the clip apart from the encoded bytes. A frame that
// repeats the one before it lengthens that frame instead of adding one.
#include "core/frame_period.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct WebPAnimEncoder;
struct WebPPicture;

struct ClipSettings {
    int width = 0;  // of the frames handed in, in pixels
    int height = 0;
    int scale = 2;                // 1, 2 or 4: each side is divided by it; it must divide both
    int quality = -1;             // 0 to 100 for a lossy clip; below 0, lossless
    int frameMs = framePeriodMs;  // how long each frame is shown, at most 2^24 - 1
};

class ClipWriter {
public:
    ClipWriter() = default;
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;
    ~ClipWriter();

    // On failure sets error to one line.
    bool start(const ClipSettings& settings, std::string& error);
    // One frame: settings.height rows of settings.width pixels, 3 bytes each
    // (red, green, blue), `stride` bytes from one row to the next.
    bool addFrame(const uint8_t* rgb, size_t stride, std::string& error);
    // Closes the animation and writes the whole clip to the file; the caller
    // checks the file's own errors when it closes it.
    bool finish(std::FILE* file, std::string& error);

    int frames() const { return frameCount; }

private:
    void release();

    ClipSettings settings;
    WebPAnimEncoder* encoder = nullptr;
    WebPPicture* picture = nullptr;  // the downscaled frame, reused for every frame
    int frameCount = 0;
};
