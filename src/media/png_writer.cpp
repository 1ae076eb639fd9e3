#include "media/png_writer.h"

#include "platform/video.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

OutputFile& outputOf(png_structp png)
{
    return *static_cast<OutputFile*>(png_get_io_ptr(png));
}

// libpng must not print: its reason goes to the output file, which reports it in one line.
[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    static_cast<OutputFile*>(png_get_error_ptr(png))->fail(message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp)
{
    // Warnings do not spoil the picture.
}

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    if (!outputOf(png).write(data, length))
        png_error(png, "write failed");  // the write's own reason is kept first
}

void flushBytes(png_structp)
{
    // The output file flushes once, when it is committed.
}

}  // namespace

bool writePng(OutputFile& out, int width, int height, RowReader readRow, void* context, PngChannels channels)
{
    const bool alpha = channels == PngChannels::rgba;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onError, onWarning);
    if (png == nullptr) {
        out.fail("out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        out.fail("out of memory");
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(width) * (alpha ? 4 : 3));
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeBytes, flushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        readRow(context, y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeScreenPng(OutputFile& out)
{
    return writePng(
        out, screenWidth, screenHeight, [](void*, int y, uint8_t* rgb) { readScreenRow(y, rgb); }, nullptr);
}
