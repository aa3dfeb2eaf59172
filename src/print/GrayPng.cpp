#include "print/GrayPng.h"

#include "print/LegendLayout.h"

#include <png.h>
#include <zlib.h>

namespace kit::print {
namespace {

// A sheet is mostly long runs of white with a few grey edges of text and lines: deflate's run
// matching finds nearly all there is to find, at a fraction of the cost of the full search, and
// libpng's row filters (which it otherwise tries five of on every row) gain nothing on white.
// Six pages at 300 dpi then compress in about a tenth of the time, a little larger.
constexpr int kZlibLevel = 6;
constexpr int kZlibStrategy = Z_RLE;

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}
void NothingToFlush(png_structp) {}

struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteState() { png_destroy_write_struct(&png, &info); }
};

} // namespace

QByteArray EncodeGrayPng(const QImage& image) {
    QByteArray bytes;
    WriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
    if (state.info == nullptr || image.format() != QImage::Format_Grayscale8) {
        throw LegendError("cannot draw the sheet as PNG");
    }
    if (setjmp(png_jmpbuf(state.png))) { // libpng reports its errors by jumping back here
        throw LegendError("cannot draw the sheet as PNG");
    }
    png_set_write_fn(state.png, &bytes, AppendToBytes, NothingToFlush);
    png_set_filter(state.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(state.png, kZlibLevel);
    png_set_compression_strategy(state.png, kZlibStrategy);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_pHYs(state.png, state.info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                 static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_write_info(state.png, state.info);
    for (int y = 0; y < image.height(); ++y) {
        png_write_row(state.png, image.constScanLine(y));
    }
    png_write_end(state.png, state.info);
    return bytes;
}

} // namespace kit::print
