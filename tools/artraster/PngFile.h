#pragma once
// Writes a picture as a PNG file (8-bit RGBA) in one of two layouts: compact (deflated, with
// libpng's per-row filters) or quick to read (no row filters, stored without compression),
// which costs more bytes but spares the reader inflating and unfiltering every row.
#include <QImage>
#include <QString>

namespace kit {

enum class PngLayout { Compact, QuickToRead };

// False, with `error` set, if the file cannot be written.
bool WritePng(const QImage& image, const QString& path, PngLayout layout, QString& error);

} // namespace kit
