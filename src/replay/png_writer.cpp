/*
 * Encodes an image as an 8-bit RGB PNG on an open stream, asking a callback for one row at a time
 * so that the whole picture is never held in memory. writeScreenPng supplies the screen's rows.
 * The stream stays open on success and failure alike, and may hold part of an image after a
 * failure.
 */
#include "replay/png_writer.h"

#include "platform/video.h"

#include <png.h>

#include <csetjmp>
#include <vector>

bool writePng(std::FILE* file, int width, int height, RowReader readRow, void* context)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Created before setjmp so that it still exists, and is freed normally, when an error jumps
    // back.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        readRow(context, y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeScreenPng(std::FILE* file)
{
    return writePng(
        file, screenWidth, screenHeight, [](void*, int y, uint8_t* rgb) { readScreenRow(y, rgb); }, nullptr);
}
