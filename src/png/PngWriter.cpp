/*
 * Encodes rows of pixels with libpng and passes the bytes to the caller's sink as libpng produces
 * them. The sink travels as libpng's I/O pointer and is recovered in the write callback. Order
 * matters: the error jump is set before the calls that may fail, and the header and resolution
 * come before the rows.
 */
#include "png/PngWriter.h"

#include <png.h>
#include <zlib.h>

namespace kit::png {
namespace {

using Sink = std::function<void(const unsigned char*, std::size_t)>;

void ToSink(png_structp png, png_bytep data, png_size_t length) {
    (*static_cast<const Sink*>(png_get_io_ptr(png)))(data, length);
}
void NothingToFlush(png_structp) {}

// Releases both libpng structures on each return from EncodePng, including the one reached by
// libpng's error jump; it is built before setjmp for that reason.
struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteState() { png_destroy_write_struct(&png, &info); }
};

void Configure(png_structp png, const PngOptions& options) {
    // When filterRows is true nothing is set, which leaves libpng's own choice of filters in
    // force.
    if (!options.filterRows) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_compression_level(png, options.compressionLevel);
    if (options.runLengthOnly) {
        png_set_compression_strategy(png, Z_RLE);
    }
}

int ColorTypeOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::Gray8:
        return PNG_COLOR_TYPE_GRAY;
    case PixelFormat::Rgb8:
        return PNG_COLOR_TYPE_RGB;
    case PixelFormat::Rgba8:
        break;
    }
    return PNG_COLOR_TYPE_RGB_ALPHA;
}

} // namespace

bool EncodePng(const PngPicture& picture, const PngOptions& options, const Sink& sink) {
    WriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
    // One test covers both allocations, since info stays null when png could not be created.
    if (state.info == nullptr || picture.pixels == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(state.png))) { // libpng reports its errors by jumping back here
        return false;
    }
    png_set_write_fn(state.png, const_cast<Sink*>(&sink), ToSink, NothingToFlush);
    Configure(state.png, options);
    const int colorType = ColorTypeOf(picture.format);
    png_set_IHDR(state.png, state.info, picture.width, picture.height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (options.dotsPerMetreX != 0 && options.dotsPerMetreY != 0) {
        png_set_pHYs(state.png, state.info, options.dotsPerMetreX, options.dotsPerMetreY, PNG_RESOLUTION_METER);
    }
    png_write_info(state.png, state.info);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        // Rows are found by bytesPerRow, not width, so padding is skipped: with 8 bytes per row,
        // row 2 starts at byte 16 even if only 5 are pixels.
        png_write_row(state.png, picture.pixels + y * picture.bytesPerRow);
    }
    png_write_end(state.png, state.info);
    return true;
}

} // namespace kit::png
