#pragma once
// A greyscale picture (one byte a pixel) as PNG bytes, written with libpng directly so that the
// row filters and the compression suit a printed sheet: black and grey on white.
#include <QByteArray>
#include <QImage>

namespace kit::print {

// image must be QImage::Format_Grayscale8; its dots per metre go into the file. Throws
// LegendError if libpng fails.
QByteArray EncodeGrayPng(const QImage& image);

} // namespace kit::print
