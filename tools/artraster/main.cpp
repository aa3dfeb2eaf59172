// artraster OUTPUT_FOLDER SVG...
// Writes every SVG as OUTPUT_FOLDER/name.png (own size) and OUTPUT_FOLDER/name@2x.png (twice
// that). Exits non-zero, naming the file, if a picture cannot be drawn or written, so that the
// build stops rather than compiling in a missing picture.
//
// artraster --size N OUTPUT_FOLDER SVG...
// Writes every SVG as OUTPUT_FOLDER/name.png drawn at N x N pixels: the program icons at the
// desktop's icon sizes, drawn from the vector picture rather than scaled from another size.
#include "ArtRasterizer.h"
#include "PngFile.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {

constexpr int kScales[] = {1, 2};

// The small pictures at 1x are the ones the windows draw as they open (toolbar, keys, dial,
// link, message icons): they are stored ready to read. The card, the program icons and every
// 2x drawing are drawn later, rarely or never, and are kept compact.
constexpr qsizetype kQuickToReadPixels = 10000;

kit::PngLayout LayoutFor(const QImage& image, int scale) {
    const qsizetype pixels = qsizetype(image.width()) * image.height();
    return scale == 1 && pixels <= kQuickToReadPixels ? kit::PngLayout::QuickToRead : kit::PngLayout::Compact;
}

bool Write(const QImage& image, const QString& svg, const QString& path, kit::PngLayout layout) {
    if (image.isNull()) {
        std::fprintf(stderr, "artraster: cannot draw %s\n", qPrintable(svg));
        return false;
    }
    QString error;
    if (!kit::WritePng(image, path, layout, error)) {
        std::fprintf(stderr, "artraster: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

int DrawAtScales(const QDir& output, const QStringList& svgs) {
    for (const QString& svg : svgs) {
        for (int scale : kScales) {
            const QImage image = kit::ArtRasterizer::Render(svg, scale);
            const QString path = output.filePath(kit::ArtRasterizer::OutputName(svg, scale));
            if (!Write(image, svg, path, LayoutFor(image, scale))) {
                return 1;
            }
        }
    }
    return 0;
}

int DrawAtSize(const QDir& output, const QStringList& svgs, int size) {
    for (const QString& svg : svgs) {
        const QImage image = kit::ArtRasterizer::RenderAt(svg, QSize(size, size));
        const QString path = output.filePath(kit::ArtRasterizer::OutputName(svg, 1));
        if (!Write(image, svg, path, kit::PngLayout::Compact)) {
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed to draw into images
    }
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);
    std::optional<int> size;
    if (arguments.size() >= 2 && arguments.at(0) == QStringLiteral("--size")) {
        bool ok = false;
        size = arguments.at(1).toInt(&ok);
        if (!ok || *size <= 0) {
            std::fprintf(stderr, "artraster: --size wants a positive number of pixels\n");
            return 2;
        }
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: artraster [--size N] OUTPUT_FOLDER SVG...\n");
        return 2;
    }
    const QDir output(arguments.at(0));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "artraster: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    const QStringList svgs = arguments.mid(1);
    return size ? DrawAtSize(output, svgs, *size) : DrawAtScales(output, svgs);
}
