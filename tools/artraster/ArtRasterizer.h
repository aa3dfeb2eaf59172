#pragma once
// Draws one SVG picture at its own pixel size (its width and height), or a whole multiple of
// it for high-density screens, onto a transparent 32-bit ARGB image.
#include <QImage>
#include <QString>

namespace kit {

class ArtRasterizer {
public:
    // The picture of `svgFile` at `scale` times its own size; null if the file cannot be read
    // or has no size.
    static QImage Render(const QString& svgFile, int scale);

    // The picture of `svgFile` drawn at `size` pixels (the desktop's icon sizes); null if the
    // file cannot be read or `size` is empty.
    static QImage RenderAt(const QString& svgFile, QSize size);

    // The output name for `svgFile` at `scale`: "name.png" at 1, "name@2x.png" at 2 (the names
    // Qt's image reader and QIcon take as 1x and 2x variants).
    static QString OutputName(const QString& svgFile, int scale);
};

} // namespace kit
