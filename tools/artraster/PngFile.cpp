/*
 * Encodes an image as PNG in memory and passes the finished bytes to SaveFileAtomically, so an
 * encoding error ends the work before the path is touched. WritePng converts the pixels, creates
 * libpng's structures and then makes its calls in the order libpng needs: output function,
 * settings, header, rows, end.
 */
#include "PngFile.h"

#include "save/SaveFile.h"

#include <png.h>
#include <zlib.h>

namespace kit {
namespace {

// libpng writes into memory; the file is then saved whole, as every other file is.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the byte array that WritePng registers with png_set_write_fn.
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}
// Given a null flush function, libpng would fall back on its own, which treats the pointer as a
// FILE.
void NothingToFlush(png_structp) {}

struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Accepts null members, so it also cleans up when only the first structure was created.
    ~WriteState() { png_destroy_write_struct(&png, &info); }
};

void Configure(png_structp png, PngLayout layout) {
    if (layout == PngLayout::QuickToRead) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, Z_NO_COMPRESSION);
    } else {
        png_set_compression_level(png, Z_BEST_COMPRESSION);
    }
}

} // namespace

bool WritePng(const QImage& image, const QString& path, PngLayout layout, QString& error) {
    // RGBA8888 holds its bytes in PNG order whatever the machine's byte order.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    WriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
    if (state.info == nullptr) {
        error = QStringLiteral("out of memory");
        return false;
    }
    // Create no object with a destructor between here and png_write_end: a jump that skips its
    // destructor is undefined behaviour.
    if (setjmp(png_jmpbuf(state.png))) { // libpng reports its errors by jumping back here
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    png_set_write_fn(state.png, &bytes, AppendToBytes, NothingToFlush);
    Configure(state.png, layout);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(state.png, state.info);
    for (int y = 0; y < rgba.height(); ++y) {
        png_write_row(state.png, rgba.constScanLine(y));
    }
    png_write_end(state.png, state.info);
    if (QString reason; !SaveFileAtomically(path, QByteArrayView(bytes), &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

} // namespace kit
