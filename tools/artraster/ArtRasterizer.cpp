#include "ArtRasterizer.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace kit {

QImage ArtRasterizer::Render(const QString& svgFile, int scale) {
    return RenderAt(svgFile, QSvgRenderer(svgFile).defaultSize() * scale);
}

QImage ArtRasterizer::RenderAt(const QString& svgFile, QSize size) {
    QSvgRenderer renderer(svgFile);
    if (!renderer.isValid() || size.isEmpty()) {
        return {};
    }
    // Not premultiplied, so that the PNG holds exactly the colours the programs key out.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter); // the view box fills the whole image
    painter.end();
    return image;
}

QString ArtRasterizer::OutputName(const QString& svgFile, int scale) {
    const QString base = QFileInfo(svgFile).completeBaseName();
    return scale == 1 ? base + QStringLiteral(".png") : QStringLiteral("%1@%2x.png").arg(base).arg(scale);
}

} // namespace kit
