// artraster OUTPUT_FOLDER SVG...
// Writes every SVG as OUTPUT_FOLDER/name.png (own size) and OUTPUT_FOLDER/name@2x.png (twice
// that). Exits non-zero, naming the file, if a picture cannot be drawn or written, so that the
// build stops rather than compiling in a missing picture.
#include "ArtRasterizer.h"
#include "PngFile.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed to draw into images
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: artraster OUTPUT_FOLDER SVG...\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "artraster: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    for (const QString& svg : arguments.mid(2)) {
        for (int scale : kScales) {
            const QImage image = kit::ArtRasterizer::Render(svg, scale);
            if (image.isNull()) {
                std::fprintf(stderr, "artraster: cannot draw %s\n", qPrintable(svg));
                return 1;
            }
            QString error;
            const QString path = output.filePath(kit::ArtRasterizer::OutputName(svg, scale));
            if (!kit::WritePng(image, path, LayoutFor(image, scale), error)) {
                std::fprintf(stderr, "artraster: %s\n", qPrintable(error));
                return 1;
            }
        }
    }
    return 0;
}
