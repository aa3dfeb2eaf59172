#include "print/GrayPng.h"

#include "png/PngWriter.h"
#include "print/LegendLayout.h"

namespace kit::print {

QByteArray EncodeGrayPng(const QImage& image) {
    if (image.format() != QImage::Format_Grayscale8) {
        throw LegendError("cannot draw the sheet as PNG");
    }
    // A sheet is mostly long runs of white with a few grey edges of text and lines: deflate's run
    // matching finds nearly all there is to find, at a fraction of the cost of the full search, and
    // libpng's row filters (which it otherwise tries five of on every row) gain nothing on white.
    // Six pages at 300 dpi then compress in about a tenth of the time, a little larger.
    const png::PngOptions options{.filterRows = false,
                                  .compressionLevel = 6,
                                  .runLengthOnly = true,
                                  .dotsPerMetreX = static_cast<std::uint32_t>(image.dotsPerMeterX()),
                                  .dotsPerMetreY = static_cast<std::uint32_t>(image.dotsPerMeterY())};
    const png::PngPicture picture{.width = static_cast<std::uint32_t>(image.width()),
                                  .height = static_cast<std::uint32_t>(image.height()),
                                  .format = png::PixelFormat::Gray8,
                                  .pixels = image.constBits(),
                                  .bytesPerRow = static_cast<std::size_t>(image.bytesPerLine())};
    QByteArray bytes;
    const bool encoded = png::EncodePng(picture, options, [&](const unsigned char* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    });
    if (!encoded) {
        throw LegendError("cannot draw the sheet as PNG");
    }
    return bytes;
}

} // namespace kit::print
