#pragma once
// An animated WebP built one frame at a time and written to its file as it
// goes, so memory stays flat however long the clip: each frame is downscaled
// by averaging, cut to the rectangle that differs from the frame before it,
// encoded on its own and written out. A frame that repeats the one before it
// lengthens that frame instead of adding one.
#include "core/frame_period.h"
#include "io/output_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

    // Starts the clip on an open output file, which must stay open until finish;
    // on failure sets error to one line.
    bool start(const ClipSettings& settings, OutputFile& out, std::string& error);
    // One frame: settings.height rows of settings.width pixels, 3 bytes each
    // (red, green, blue), `stride` bytes from one row to the next.
    bool addFrame(const uint8_t* rgb, size_t stride, std::string& error);
    // Writes the last frame and the clip's size; the caller commits the file,
    // which reports any failed write.
    bool finish(std::string& error);

    int frames() const { return frameCount; }

private:
    // The frame waiting for its duration: it lasts until a different one comes.
    struct PendingFrame {
        std::vector<uint8_t> header;  // the ANMF chunk's header, its duration filled in when written
        std::vector<uint8_t> data;    // the encoded picture's chunks
        int durationMs = 0;
        bool blend = false;  // its transparent pixels show the frame before
    };

    void shrink(const uint8_t* rgb, size_t stride);
    bool encodePending(int left, int top, int right, int bottom, bool blend, std::string& error);
    void writePending();
    void release();

    ClipSettings settings;
    OutputFile* output = nullptr;
    WebPPicture* picture = nullptr;  // the downscaled frame, reused for every frame
    std::vector<uint32_t> previous;  // the previous frame as handed in, downscaled
    PendingFrame pending;
    int frameCount = 0;
};
