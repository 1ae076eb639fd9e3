#include "media/clip_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// A WebP animation frame lasts at most 2^24 - 1 milliseconds.
constexpr int longestFrameMs = 0xffffff;

bool fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

}  // namespace

ClipWriter::~ClipWriter()
{
    release();
}

void ClipWriter::release()
{
    if (encoder != nullptr) {
        WebPAnimEncoderDelete(encoder);
        encoder = nullptr;
    }
    if (picture != nullptr) {
        WebPPictureFree(picture);
        delete picture;
        picture = nullptr;
    }
}

bool ClipWriter::start(const ClipSettings& wanted, std::string& error)
{
    release();
    frameCount = 0;
    settings = wanted;
    const int scale = settings.scale;
    if ((scale != 1 && scale != 2 && scale != 4) || settings.width <= 0 || settings.height <= 0 ||
        settings.width % scale != 0 || settings.height % scale != 0 || settings.frameMs <= 0 ||
        settings.frameMs > longestFrameMs || settings.quality > 100)
        return fail(error, "clip settings out of range");
    picture = new WebPPicture{};
    if (WebPPictureInit(picture) == 0)
        return fail(error, "libwebp version mismatch");
    picture->use_argb = 1;
    picture->width = settings.width / scale;
    picture->height = settings.height / scale;
    if (WebPPictureAlloc(picture) == 0)
        return fail(error, "out of memory for a clip frame");

    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options) == 0)
        return fail(error, "libwebp version mismatch");
    options.anim_params.loop_count = 0;  // plays over and over
    encoder = WebPAnimEncoderNew(picture->width, picture->height, &options);
    if (encoder == nullptr)
        return fail(error, "cannot start the clip encoder");
    return true;
}

bool ClipWriter::addFrame(const uint8_t* rgb, size_t stride, std::string& error)
{
    if (encoder == nullptr)
        return fail(error, "the clip was not started");
    const int64_t timestamp = static_cast<int64_t>(frameCount) * settings.frameMs;
    if (timestamp + settings.frameMs > INT_MAX)
        return fail(error, "the clip is longer than a WebP animation can time");

    // Each pixel is the average of a scale x scale block, rounded to nearest, halves up.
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
    if (WebPAnimEncoderAdd(encoder, picture, static_cast<int>(timestamp), &config) == 0)
        return fail(error, std::string("encoding a clip frame failed: ") + WebPAnimEncoderGetError(encoder));
    ++frameCount;
    return true;
}

bool ClipWriter::finish(std::FILE* file, std::string& error)
{
    if (encoder == nullptr)
        return fail(error, "the clip was not started");
    // The last frame lasts until this closing timestamp.
    const int end = frameCount * settings.frameMs;
    WebPData clip;
    WebPDataInit(&clip);
    if (WebPAnimEncoderAdd(encoder, nullptr, end, nullptr) == 0 || WebPAnimEncoderAssemble(encoder, &clip) == 0)
        return fail(error, std::string("assembling the clip failed: ") + WebPAnimEncoderGetError(encoder));
    const bool written = std::fwrite(clip.bytes, 1, clip.size, file) == clip.size;
    const int writeError = errno;
    WebPDataClear(&clip);
    release();
    if (!written)
        return fail(error, std::strerror(writeError));
    return true;
}
