#include "print/LegendPainter.h"

#include "model/KeyCaption.h"
#include "print/LabelFit.h"
#include "print/LayerNames.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kit::print {
namespace {

constexpr double kPaddingMm = 0.6;
constexpr double kMarkGapMm = 0.3;    // cut marks start this far outside the corner
constexpr double kMarkLengthMm = 1.0; // two marks and their gaps fit in the gutter between cells

QStringList CaptionLines(const KeyRecord& key, int layer, const KeyValueCatalogue& catalogue) {
    QStringList lines;
    for (const std::string& name : KeyCaptionLines(key, layer, catalogue)) {
        lines.append(QString::fromStdString(name));
    }
    return lines;
}

// The largest size, on the steps of kCaptionStepPt, at which the lines fit the room, given their
// measurements at kLargestCaptionPt: text scales with its size, so one measurement tells.
double FittingPoints(const QStringList& lines, const QFontMetricsF& largest, const QSizeF& room) {
    double widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, largest.horizontalAdvance(line));
    }
    const double height = largest.lineSpacing() * static_cast<double>(lines.size());
    const double limit = std::min({1.0, room.width() / widest, room.height() / height});
    // A hair over the step, so that an exact fit is not lost to rounding.
    const double points = std::floor(kLargestCaptionPt * limit / kCaptionStepPt + 1e-9) * kCaptionStepPt;
    return std::max(points, kSmallestCaptionPt);
}

} // namespace

LegendPainter::LegendPainter(QPainter& painter, double dotsPerMm) : painter_(painter), dotsPerMm_(dotsPerMm) {}

QRectF LegendPainter::Device(const QRectF& mm) const {
    return {mm.x() * dotsPerMm_, mm.y() * dotsPerMm_, mm.width() * dotsPerMm_, mm.height() * dotsPerMm_};
}

QFont LegendPainter::Font(double points, StringSet strings) {
    QFont font;
    // The Chinese names need a font with CJK glyphs; the same family carries the Latin ones.
    font.setFamilies(strings == StringSet::Chinese
                         ? QStringList{QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei")}
                         : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

void LegendPainter::Paint(const LegendSheet& sheet, int layer) const {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    QFont title = Font(12, sheet.strings);
    title.setBold(true);
    painter_.setFont(title);
    painter_.setPen(Qt::black);
    painter_.drawText(Device(sheet.layout.titleMm), Qt::AlignLeft | Qt::AlignVCenter,
                      sheet.modelName + QStringLiteral(" — ") + LayerName(layer + 1, sheet.strings));
    for (const LegendCell& cell : sheet.layout.cells) {
        PaintCell(sheet, cell, layer);
    }
    painter_.setFont(Font(7, sheet.strings));
    painter_.setPen(Qt::darkGray);
    painter_.drawText(Device(sheet.layout.noteMm), Qt::AlignLeft | Qt::AlignBottom, sheet.note);
}

void LegendPainter::PaintCell(const LegendSheet& sheet, const LegendCell& cell, int layer) const {
    painter_.setPen(QPen(QColor(200, 200, 200), 0.1 * dotsPerMm_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(Device(cell.rect));
    PaintCutMarks(cell.rect);
    const QRectF box = cell.rect.adjusted(kPaddingMm, kPaddingMm, -kPaddingMm, -kPaddingMm);
    if (const std::string* label = sheet.labels != nullptr ? sheet.labels->Find(cell.record, layer + 1) : nullptr) {
        const QString text = QString::fromStdString(*label);
        // A label in Chinese is set in the Chinese font whatever the sheet's language.
        const StringSet strings = HasCjkText(text) ? StringSet::Chinese : sheet.strings;
        if (!PaintLabel(text, box, strings) && sheet.onLabelCut) {
            sheet.onLabelCut(cell.record, layer + 1);
        }
        return;
    }
    const KeyRecord& key = sheet.config.keys[static_cast<std::size_t>(cell.record)];
    const QStringList lines = CaptionLines(key, layer, sheet.catalogue);
    if (!lines.isEmpty()) {
        PaintCaption(lines, box, sheet.strings);
    }
}

void LegendPainter::PaintCutMarks(const QRectF& cell) const {
    painter_.setPen(QPen(Qt::black, 0.15 * dotsPerMm_));
    const double gap = kMarkGapMm * dotsPerMm_;
    const double length = kMarkLengthMm * dotsPerMm_;
    const QRectF r = Device(cell);
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const double outX = corner.x() == r.left() ? -1 : 1;
        const double outY = corner.y() == r.top() ? -1 : 1;
        // One mark continues each edge that meets at the corner, outwards.
        painter_.drawLine(QPointF(corner.x(), corner.y() + outY * gap),
                          QPointF(corner.x(), corner.y() + outY * (gap + length)));
        painter_.drawLine(QPointF(corner.x() + outX * gap, corner.y()),
                          QPointF(corner.x() + outX * (gap + length), corner.y()));
    }
}

// Every caption is laid out in the one font of the largest size and drawn scaled down as far as it
// must shrink, so that the font engine is loaded once for all captions rather than once for each
// size tried, and what was measured is exactly what is drawn.
void LegendPainter::PaintCaption(const QStringList& lines, const QRectF& box, StringSet strings) const {
    const QRectF room = Device(box);
    const QFont font = Font(kLargestCaptionPt, strings);
    const QFontMetricsF metrics(font, painter_.device());
    const double points = FittingPoints(lines, metrics, room.size());
    const double scale = points / kLargestCaptionPt;
    const QSizeF unscaledRoom = room.size() / scale;
    // Still too large at the smallest size: cut, as measured in the unscaled room.
    const QStringList shown =
        points <= kSmallestCaptionPt && FittingPoints(lines, metrics, unscaledRoom) < kLargestCaptionPt
            ? CutToRoom(lines, metrics, unscaledRoom)
            : lines;
    DrawLines(shown, font, room, points);
}

bool LegendPainter::PaintLabel(const QString& label, const QRectF& box, StringSet strings) const {
    const QRectF room = Device(box);
    const QFont font = Font(kLargestCaptionPt, strings);
    const FittedLabel fitted = FitLabel(label, QFontMetricsF(font, painter_.device()), room.size());
    DrawLines(fitted.lines, font, room, fitted.points);
    return !fitted.cut;
}

// The lines, laid out in font (of kLargestCaptionPt) and drawn scaled to points, centred in room.
void LegendPainter::DrawLines(const QStringList& lines, const QFont& font, const QRectF& room, double points) const {
    const QFontMetricsF metrics(font, painter_.device());
    const double scale = points / kLargestCaptionPt;
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    painter_.translate(room.center());
    painter_.scale(scale, scale);
    // Each line on its own, centred in the cell as the window centres its caption.
    double y = -metrics.lineSpacing() * static_cast<double>(lines.size()) / 2 + metrics.ascent();
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            painter_.drawText(QPointF(-metrics.horizontalAdvance(line) / 2, y), line);
        }
        y += metrics.lineSpacing();
    }
    painter_.restore();
}

} // namespace kit::print
