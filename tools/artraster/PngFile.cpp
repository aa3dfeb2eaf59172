#include "PngFile.h"

#include "png/PngWriter.h"
#include "save/SaveFile.h"

namespace kit {
namespace {

png::PngOptions OptionsFor(PngLayout layout) {
    if (layout == PngLayout::QuickToRead) {
        return {.filterRows = false, .compressionLevel = 0};
    }
    return {.filterRows = true, .compressionLevel = 9};
}

} // namespace

bool WritePng(const QImage& image, const QString& path, PngLayout layout, QString& error) {
    // RGBA8888 holds its bytes in PNG order whatever the machine's byte order.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const png::PngPicture picture{.width = static_cast<std::uint32_t>(rgba.width()),
                                  .height = static_cast<std::uint32_t>(rgba.height()),
                                  .format = png::PixelFormat::Rgba8,
                                  .pixels = rgba.constBits(),
                                  .bytesPerRow = static_cast<std::size_t>(rgba.bytesPerLine())};
    // Encoded into memory; the file is then saved whole, as every other file is.
    QByteArray bytes;
    const bool encoded = png::EncodePng(picture, OptionsFor(layout), [&](const unsigned char* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    });
    if (!encoded) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    if (QString reason; !SaveFileAtomically(path, QByteArrayView(bytes), &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

} // namespace kit
