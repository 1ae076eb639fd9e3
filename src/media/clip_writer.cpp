#include "media/clip_writer.h"

#include <webp/encode.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace {

// A WebP animation frame lasts at most 2^24 - 1 milliseconds.
constexpr int longestFrameMs = 0xffffff;
// The RIFF header, then VP8X and ANIM chunks: the file's size goes at byte 4.
constexpr size_t riffSizeOffset = 4;

bool fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

void put24(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 24; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void putTag(std::vector<uint8_t>& bytes, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(tag[i]));
}

// libwebp's encoder hands the picture back as a whole WebP file; an animation frame keeps its chunks after the header.
int collect(const uint8_t* data, size_t size, const WebPPicture* picture)
{
    auto* out = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
    out->insert(out->end(), data, data + size);
    return 1;
}

}  // namespace

ClipWriter::~ClipWriter()
{
    release();
}

void ClipWriter::release()
{
    if (picture != nullptr) {
        WebPPictureFree(picture);
        delete picture;
        picture = nullptr;
    }
    output = nullptr;
    previous.clear();
    pending = PendingFrame{};
}

bool ClipWriter::start(const ClipSettings& wanted, OutputFile& out, std::string& error)
{
    release();
    frameCount = 0;
    settings = wanted;
    const int scale = settings.scale;
    if ((scale != 1 && scale != 2 && scale != 4) || settings.width <= 0 || settings.height <= 0 ||
        settings.width % scale != 0 || settings.height % scale != 0 || settings.frameMs <= 0 ||
        settings.frameMs > longestFrameMs || settings.quality > 100 || settings.width / scale > (1 << 24) ||
        settings.height / scale > (1 << 24))
        return fail(error, "clip settings out of range");
    picture = new WebPPicture{};
    if (WebPPictureInit(picture) == 0)
        return fail(error, "libwebp version mismatch");
    picture->use_argb = 1;
    picture->width = settings.width / scale;
    picture->height = settings.height / scale;
    if (WebPPictureAlloc(picture) == 0)
        return fail(error, "out of memory for a clip frame");
    previous.assign(static_cast<size_t>(picture->width) * picture->height, 0);
    output = &out;

    std::vector<uint8_t> header;
    putTag(header, "RIFF");
    put32(header, 0);  // the size, filled in by finish
    putTag(header, "WEBP");
    putTag(header, "VP8X");
    put32(header, 10);
    header.push_back(0x12);  // an animation, whose frames may be partly transparent
    put24(header, 0);
    put24(header, static_cast<uint32_t>(picture->width - 1));
    put24(header, static_cast<uint32_t>(picture->height - 1));
    putTag(header, "ANIM");
    put32(header, 6);
    put32(header, 0xff000000u);  // an opaque black background
    header.push_back(0);         // loop count 0: plays over and over
    header.push_back(0);
    out.write(header.data(), header.size());  // a failure is reported by the commit
    return true;
}

// Each pixel is the average of a scale x scale block, rounded to nearest, halves up.
void ClipWriter::shrink(const uint8_t* rgb, size_t stride)
{
    const int scale = settings.scale;
    const int area = scale * scale;
    for (int y = 0; y < picture->height; ++y) {
        uint32_t* out = picture->argb + static_cast<size_t>(y) * picture->argb_stride;
        for (int x = 0; x < picture->width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < scale; ++dy) {
                const uint8_t* in =
                    rgb + static_cast<size_t>(y * scale + dy) * stride + static_cast<size_t>(x) * scale * 3;
                for (int dx = 0; dx < scale * 3; dx += 3) {
                    sum[0] += in[dx];
                    sum[1] += in[dx + 1];
                    sum[2] += in[dx + 2];
                }
            }
            const auto average = [&](int channel) { return static_cast<uint32_t>((sum[channel] + area / 2) / area); };
            out[x] = 0xff000000u | average(0) << 16 | average(1) << 8 | average(2);
        }
    }
}

bool ClipWriter::addFrame(const uint8_t* rgb, size_t stride, std::string& error)
{
    if (picture == nullptr)
        return fail(error, "the clip was not started");
    const int64_t timestamp = static_cast<int64_t>(frameCount) * settings.frameMs;
    if (timestamp + settings.frameMs > INT_MAX)
        return fail(error, "the clip is longer than a WebP animation can time");
    shrink(rgb, stride);

    // The rectangle of pixels that differ from the previous frame, exactly: a
    // frame is always drawn from its own source, so no error carries over.
    const int width = picture->width;
    int left = width, right = 0, top = picture->height, bottom = 0;
    for (int y = 0; y < picture->height; ++y) {
        const uint32_t* now = picture->argb + static_cast<size_t>(y) * picture->argb_stride;
        const uint32_t* before = previous.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (now[x] != before[x] || frameCount == 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (left >= right) {
        // The same picture again: the frame before lasts longer.
        if (pending.durationMs + settings.frameMs > longestFrameMs) {
            writePending();
            pending.durationMs = 0;  // the same frame drawn again starts afresh
        }
        pending.durationMs += settings.frameMs;
        ++frameCount;
        return true;
    }
    // A frame starts at even coordinates.
    left &= ~1;
    top &= ~1;
    // Lossless frames leave the pixels that stay as they were transparent, which
    // costs almost nothing and shows the same pixel; lossy ones are drawn whole.
    const bool blend = settings.quality < 0 && frameCount != 0;
    for (int y = top; y < bottom; ++y) {
        uint32_t* now = picture->argb + static_cast<size_t>(y) * picture->argb_stride;
        uint32_t* before = previous.data() + static_cast<size_t>(y) * width;
        for (int x = left; x < right; ++x) {
            const uint32_t pixel = now[x];
            if (blend && before[x] == pixel)
                now[x] = 0;
            before[x] = pixel;
        }
    }
    if (frameCount != 0)
        writePending();
    if (!encodePending(left, top, right, bottom, blend, error))
        return false;
    ++frameCount;
    return true;
}

bool ClipWriter::encodePending(int left, int top, int right, int bottom, bool blend, std::string& error)
{
    WebPConfig config;
    if (WebPConfigInit(&config) == 0)
        return fail(error, "libwebp version mismatch");
    if (settings.quality < 0) {
        // Lossless at a low effort: a frame of play costs milliseconds, not tens of them.
        if (WebPConfigLosslessPreset(&config, 1) == 0)
            return fail(error, "libwebp refused the lossless settings");
    } else {
        config.quality = static_cast<float>(settings.quality);
    }
    WebPPicture view;
    if (WebPPictureView(picture, left, top, right - left, bottom - top, &view) == 0)
        return fail(error, "out of memory for a clip frame");
    std::vector<uint8_t> file;
    view.writer = collect;
    view.custom_ptr = &file;
    const bool encoded = WebPEncode(&config, &view) != 0;
    const int code = view.error_code;
    WebPPictureFree(&view);
    if (!encoded)
        return fail(error, "encoding a clip frame failed: libwebp error " + std::to_string(code));
    // Past "RIFF", the size and "WEBP", the frame's own chunks, without a VP8X chunk of its own.
    size_t first = 12;
    if (file.size() >= first + 8 && std::memcmp(file.data() + first, "VP8X", 4) == 0)
        first += 8 + 10;
    if (file.size() <= first)
        return fail(error, "encoding a clip frame failed: an empty picture");
    pending.data.assign(file.begin() + static_cast<std::ptrdiff_t>(first), file.end());
    pending.header.clear();
    putTag(pending.header, "ANMF");
    put32(pending.header, static_cast<uint32_t>(16 + pending.data.size()));
    put24(pending.header, static_cast<uint32_t>(left / 2));
    put24(pending.header, static_cast<uint32_t>(top / 2));
    put24(pending.header, static_cast<uint32_t>(right - left - 1));
    put24(pending.header, static_cast<uint32_t>(bottom - top - 1));
    pending.durationMs = settings.frameMs;
    pending.blend = blend;
    return true;
}

void ClipWriter::writePending()
{
    std::vector<uint8_t> header = pending.header;
    put24(header, static_cast<uint32_t>(pending.durationMs));
    header.push_back(pending.blend ? 0 : 2);      // bit 1: drawn over the canvas without blending
    output->write(header.data(), header.size());  // a failure is reported by the commit
    output->write(pending.data.data(), pending.data.size());
}

bool ClipWriter::finish(std::string& error)
{
    if (picture == nullptr || output == nullptr)
        return fail(error, "the clip was not started");
    if (frameCount == 0)
        return fail(error, "the clip has no frame");
    writePending();
    std::FILE* file = output->stream();
    if (file == nullptr)
        return fail(error, std::strerror(EBADF));
    const off_t end = ftello(file);
    if (end < 0)
        return fail(error, std::strerror(errno));
    if (static_cast<uint64_t>(end) - 8 > UINT32_MAX)
        return fail(error, "the clip is larger than a WebP file can be");
    std::vector<uint8_t> size;
    put32(size, static_cast<uint32_t>(end - 8));
    if (fseeko(file, riffSizeOffset, SEEK_SET) != 0)
        return fail(error, std::strerror(errno));
    output->write(size.data(), size.size());
    if (fseeko(file, end, SEEK_SET) != 0)
        return fail(error, std::strerror(errno));
    release();
    return true;
}
