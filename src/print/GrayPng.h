#pragma once
// A greyscale picture (one byte a pixel) as PNG bytes, through the one PNG writer (src/png) with
// the row filters and the compression that suit a printed sheet: black and grey on white.
#include <QByteArray>
#include <QImage>

namespace kit::print {

// image must be QImage::Format_Grayscale8; its dots per metre go into the file. Throws
// LegendError if the picture cannot be encoded.
QByteArray EncodeGrayPng(const QImage& image);

} // namespace kit::print
