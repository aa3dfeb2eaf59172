/*
 * Turns a legend request into finished file bytes in memory. The extension of the requested output
 * picks the format; the page is then laid out once, and that layout and sheet serve every layer. A
 * PDF holds all layers as pages of one file, while SVG and PNG get one image for each path that
 * LegendFiles returns. LegendPainter draws for all three formats and is given a scale in dots per
 * millimetre, so the formats differ mainly in the device behind the QPainter.
 */
#include "print/LegendWriter.h"

#include "file/FileNameText.h"
#include "model/KeyValueCatalogue.h"
#include "print/GrayPng.h"
#include "print/LegendLayout.h"
#include "print/LegendPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

namespace kit::print {
namespace {

// Each resolution sets up its device and, divided by kMmPerInch, gives LegendPainter its scale.
// The two uses must agree, or the keys come out at the wrong size on paper.
constexpr double kPdfDpi = 600;
constexpr double kSvgDpi = 300;
constexpr double kPngDpi = 300; // the paper inserts are cut from a print of this
constexpr double kMmPerInch = 25.4;

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 0x7F
    // may be negative, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Rounds to the nearest whole dot: a 210 x 297 mm page at 300 dpi becomes 2480 x 3508.
QSize DeviceSize(const QSizeF& pageMm, double dpi) {
    return {static_cast<int>(std::lround(pageMm.width() * dpi / kMmPerInch)),
            static_cast<int>(std::lround(pageMm.height() * dpi / kMmPerInch))};
}

// Lets draw fill a buffer in memory, which cannot fail for want of room on a disk; the file is
// written afterwards by whoever asked for it.
QByteArray Drawn(const char* format, const std::function<bool(QIODevice&)>& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A draw that returns false becomes an exception here, so no partly drawn bytes are returned.
    if (!buffer.open(QIODevice::WriteOnly) || !draw(buffer)) {
        throw LegendError(std::string("cannot draw the sheet as ") + format);
    }
    buffer.close();
    return bytes;
}

struct Drawing {
    const LegendLayout& layout;
    const LegendSheet& sheet;
};

QByteArray DrawPdf(const Drawing& drawing, const std::vector<int>& layers) {
    return Drawn("PDF", [&](QIODevice& device) {
        QPdfWriter writer(&device);
        // Resolution, page size, orientation and margins are set before the painter begins, so
        // that they hold from the first page on.
        writer.setResolution(static_cast<int>(kPdfDpi));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(drawing.layout.orientation);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("kitctl"));
        writer.setTitle(drawing.sheet.modelName + QStringLiteral(" legend"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        const LegendPainter legend(painter, kPdfDpi / kMmPerInch);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // The writer starts out on its first page, so newPage is due only ahead of the second
            // and later layers: three layers call it twice.
            if (i > 0) {
                writer.newPage();
            }
            legend.Paint(drawing.sheet, layers[i]);
        }
        return painter.end();
    });
}

QByteArray DrawSvg(const Drawing& drawing, int layer) {
    return Drawn("SVG", [&](QIODevice& device) {
        QSvgGenerator generator;
        generator.setOutputDevice(&device);
        generator.setResolution(static_cast<int>(kSvgDpi));
        const QSize size = DeviceSize(drawing.layout.pageMm, kSvgDpi);
        // The size in dots and a view box equal to it make one user unit one dot at kSvgDpi, the
        // unit in which the painter's scale counts.
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(drawing.sheet.modelName + QStringLiteral(" legend"));
        QPainter painter;
        if (!painter.begin(&generator)) {
            return false;
        }
        LegendPainter(painter, kSvgDpi / kMmPerInch).Paint(drawing.sheet, layer);
        return painter.end();
    });
}

// Black and grey on white: painted straight into one byte a pixel, which is all the sheet needs
// and a quarter of the memory to fill and compress; the page's canvas is reused for every layer,
// so that a 300 dpi page is cleared rather than allocated (and faulted in) again.
class PngCanvas {
public:
    explicit PngCanvas(const QSizeF& pageMm) : image_(DeviceSize(pageMm, kPngDpi), QImage::Format_Grayscale8) {
        // QImage takes its resolution in dots per metre: 300 / 25.4 * 1000 rounds to 11811.
        const int dotsPerMetre = static_cast<int>(std::lround(kPngDpi / kMmPerInch * 1000));
        image_.setDotsPerMeterX(dotsPerMetre);
        image_.setDotsPerMeterY(dotsPerMetre);
    }

    QByteArray Draw(const LegendSheet& sheet, int layer) {
        // The image still holds the layer drawn before, or uninitialised pixels the first time, so
        // it must be cleared on each call.
        image_.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read for encoding.
            QPainter painter(&image_);
            LegendPainter(painter, kPngDpi / kMmPerInch).Paint(sheet, layer);
        }
        return EncodeGrayPng(image_);
    }

private:
    QImage image_;
};

} // namespace

std::optional<LegendFormat> LegendFormatFor(const std::string& path) {
    // Only the last extension counts: "a.pdf.PNG" is a PNG, and a bare ".pdf" has no extension at
    // all, so it gives nothing.
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    if (extension == ".pdf") {
        return LegendFormat::Pdf;
    }
    if (extension == ".svg") {
        return LegendFormat::Svg;
    }
    if (extension == ".png") {
        return LegendFormat::Png;
    }
    return std::nullopt;
}

std::vector<std::string> LegendFiles(const LegendRequest& request) {
    const auto format = LegendFormatFor(request.output);
    if (format == LegendFormat::Pdf || request.layers.size() <= 1) {
        return {request.output};
    }
    const std::filesystem::path output(request.output);
    std::vector<std::string> files;
    for (const int layer : request.layers) {
        std::filesystem::path file = output;
        // Layers are 0-based but file names count from 1: layers 0 and 2 of "out/till.svg" go to
        // "out/till-layer1.svg" and "out/till-layer3.svg". The folder and the extension's case
        // stay as requested.
        file.replace_filename(output.stem().string() + "-layer" + std::to_string(layer + 1) +
                              output.extension().string());
        files.push_back(file.string());
    }
    return files;
}

std::vector<LegendFile> DrawLegend(const LegendRequest& request) {
    const auto format = LegendFormatFor(request.output);
    // Rejected before any layout work; LegendFiles does not refuse an unknown extension itself.
    if (!format) {
        throw LegendError("cannot tell the format of '" + MessageFileName(request.output) +
                          "': name it .pdf, .svg or .png");
    }
    const LegendLayout layout = LayoutLegend(request.profile, request.cellMm);
    const KeyValueCatalogue catalogue = KeyValueCatalogue::ForStringSet(request.strings);
    const LegendSheet sheet{
        layout,
        request.config,
        catalogue,
        request.strings,
        QString::fromUtf8(request.profile.modelName.data(), static_cast<qsizetype>(request.profile.modelName.size())),
        request.note,
        request.labels,
        request.onLabelCut};
    const Drawing drawing{layout, sheet};
    const std::vector<std::string> paths = LegendFiles(request);
    std::vector<LegendFile> files;
    if (*format == LegendFormat::Pdf) {
        files.push_back({paths.front(), DrawPdf(drawing, request.layers)});
        return files;
    }
    // The canvas exists only for PNG, so the loop below takes its presence as the choice between
    // PNG and SVG. There paths[i] belongs to request.layers[i].
    std::optional<PngCanvas> canvas;
    if (*format == LegendFormat::Png) {
        canvas.emplace(layout.pageMm);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        files.push_back(
            {paths[i], canvas ? canvas->Draw(sheet, request.layers[i]) : DrawSvg(drawing, request.layers[i])});
    }
    return files;
}

} // namespace kit::print
