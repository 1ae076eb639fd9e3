// Decodes an animated WebP with libwebp's animation decoder and prints
//   canvas WIDTH HEIGHT frames COUNT loop LOOP
//   TIMESTAMP ... (one per frame: when it ends, in milliseconds)
// and, given K and OUT, writes frame K (from 1) as raw RGB bytes, row by row.
// Exits 1 on anything it cannot read.
// Usage: webp_frames CLIP [K OUT]
#include <webp/demux.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int fail(const char* why)
{
    std::fprintf(stderr, "webp_frames: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return fail("usage: webp_frames CLIP [K OUT]");
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr)
        return fail("cannot open the clip");
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(in);

    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return fail("libwebp version mismatch");
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr)
        return fail("not an animated WebP");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder, &info)) {
        WebPAnimDecoderDelete(decoder);
        return fail("no animation info");
    }
    std::printf("canvas %u %u frames %u loop %u\n", info.canvas_width, info.canvas_height, info.frame_count,
                info.loop_count);
    const long wanted = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
    long frame = 0;
    bool dumped = wanted == 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
            WebPAnimDecoderDelete(decoder);
            return fail("a frame does not decode");
        }
        std::printf("%s%d", frame == 0 ? "" : " ", timestamp);
        if (++frame == wanted) {
            std::FILE* out = std::fopen(argv[3], "wb");
            if (out == nullptr) {
                WebPAnimDecoderDelete(decoder);
                return fail("cannot write the frame");
            }
            const size_t pixels = static_cast<size_t>(info.canvas_width) * info.canvas_height;
            for (size_t i = 0; i < pixels; ++i)
                std::fwrite(rgba + 4 * i, 1, 3, out);
            dumped = std::fclose(out) == 0;
        }
    }
    std::printf("\n");
    WebPAnimDecoderDelete(decoder);
    return dumped ? 0 : fail("no such frame, or writing it failed");
}
