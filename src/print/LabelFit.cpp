/*
 * Breaks a label into lines, looks for the largest caption size at which they fit a cell, and cuts
 * them if none does. All measuring uses one set of metrics at the largest size; the room is
 * enlarged instead of the font being shrunk. FitLabel wraps and tests at each step, then hands
 * over to CutToRoom at the floor size.
 */
#include "print/LabelFit.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace kit::print {
namespace {

const QString kEllipsis = QStringLiteral("…");

QStringList WrapLabel(const QStringList& paragraphs, const QFontMetricsF& metrics, double width) {
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        // A blank paragraph becomes one empty line, so it still takes up height in the cell.
        lines += paragraph.trimmed().isEmpty() ? QStringList{QString()} : WrapText(paragraph, metrics, width);
    }
    return lines;
}

// Also fails on a piece that WrapText left whole because it could not be broken, which sends
// FitLabel on to a smaller size.
bool Fits(const QStringList& lines, const QFontMetricsF& metrics, const QSizeF& room) {
    if (metrics.lineSpacing() * static_cast<double>(lines.size()) > room.height()) {
        return false;
    }
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return metrics.horizontalAdvance(line) <= room.width(); });
}

bool IsCjk(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        // The ideographic space and punctuation ("，。、") and the full-width forms.
        return (c >= 0x3000 && c <= 0x303f) || (c >= 0xff00 && c <= 0xffef);
    }
}

} // namespace

QStringList WrapText(const QString& text, const QFontMetricsF& metrics, double width) {
    QStringList lines;
    QString current;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end >= 0; end = breaks.toNextBoundary()) {
        if (end == start) {
            continue;
        }
        const QString piece = text.mid(start, end - start);
        start = end;
        const QString longer = current + piece;
        // Measured trimmed, so a space at the break never pushes a word to the next line. With
        // nothing but spaces gathered so far, the piece is taken however wide it is.
        if (!current.trimmed().isEmpty() && metrics.horizontalAdvance(longer.trimmed()) > width) {
            lines.append(current.trimmed());
            current = piece;
        } else {
            current = longer;
        }
    }
    lines.append(current.trimmed());
    return lines;
}

FittedLabel FitLabel(const QString& label, const QFontMetricsF& largest, const QSizeF& room) {
    const QStringList paragraphs = label.split(QLatin1Char('\n'));
    // From the largest size down, on the steps; a hair below the floor so that it is tried too.
    for (double points = kLargestCaptionPt; points > kSmallestCaptionPt - 1e-9; points -= kCaptionStepPt) {
        // At 4 pt the scale is 0.5, so a room of 100 by 20 is measured as 200 by 40. The wider
        // room can change the breaks, hence the new wrapping at each size.
        const QSizeF scaledRoom = room / (points / kLargestCaptionPt);
        QStringList lines = WrapLabel(paragraphs, largest, scaledRoom.width());
        if (Fits(lines, largest, scaledRoom)) {
            return {std::move(lines), points, false};
        }
    }
    const QSizeF floorRoom = room / (kSmallestCaptionPt / kLargestCaptionPt);
    return {CutToRoom(WrapLabel(paragraphs, largest, floorRoom.width()), largest, floorRoom), kSmallestCaptionPt, true};
}

QStringList CutToRoom(QStringList lines, const QFontMetricsF& metrics, const QSizeF& room) {
    // Rounded down: a height of 50 with a spacing of 12 gives 4 lines. At least one line is kept
    // even in a room lower than a line.
    const auto fitting = std::max<qsizetype>(1, static_cast<qsizetype>(room.height() / metrics.lineSpacing()));
    if (lines.size() > fitting) {
        lines = lines.mid(0, fitting);
        // Added before the width is checked below, so that the ellipsis counts towards it.
        lines.last() += kEllipsis;
    }
    for (QString& line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, room.width());
    }
    return lines;
}

bool HasCjkText(const QString& text) {
    // UCS-4 joins surrogate pairs, so Han characters beyond the basic plane are recognised too.
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) { return IsCjk(static_cast<char32_t>(c)); });
}

} // namespace kit::print
