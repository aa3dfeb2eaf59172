#pragma once
// Fitting a shop's label into its cell: wrapped where a line may break (between words, and
// between the characters of Chinese text), shrunk as far as a floor size, and only then cut with
// "…". Measured once in the font's largest size: text scales with its size, so a label fits a
// room at a smaller size exactly when it fits the room enlarged by the inverse scale.
#include <QFontMetricsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace kit::print {

inline constexpr double kLargestCaptionPt = 8.0;
inline constexpr double kSmallestCaptionPt = 4.0; // below this a caption is cut, not shrunk further
inline constexpr double kCaptionStepPt = 0.5;

struct FittedLabel {
    QStringList lines;
    double points = kLargestCaptionPt;
    bool cut = false; // it did not fit whole at the floor size
};

// Hears of each labelled cell whose label was cut: its key record and layer (1-based).
using LabelCutSink = std::function<void(int record, int layer)>;

// label may hold '\n' for its own line breaks. largest measures at kLargestCaptionPt; room is in
// the same device units.
FittedLabel FitLabel(const QString& label, const QFontMetricsF& largest, const QSizeF& room);

// The lines of text broken to width where a line may break; a piece too wide to break stays whole
// on its own line. Leading and trailing spaces of each line are dropped.
QStringList WrapText(const QString& text, const QFontMetricsF& metrics, double width);

// As many of the lines as fit the room's height, each cut to its width, the last ending in "…"
// when lines were left out: text at the smallest size that still does not fit.
QStringList CutToRoom(QStringList lines, const QFontMetricsF& metrics, const QSizeF& room);

// Whether the label needs the Chinese font: it has a Han, kana, Hangul or CJK punctuation character.
bool HasCjkText(const QString& text);

} // namespace kit::print
