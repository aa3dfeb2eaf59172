/*
 * Turns key records into the texts the dialog shows or gives to assistive tools. The functions
 * keep no state and take their wording from the string resources, picked by ID plus an offset for
 * the layer. KeyCaption joins its lines with the same break at which KeyAccessibleName splits
 * them, so the two must change together.
 */
#include "ui/main/KeyTexts.h"

#include "model/KeyCaption.h"
#include "res/ResourceIds.h"
#include "ui/platform/UiResources.h"

#include <QStringList>

namespace kit {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString Names(const KeyValueCatalogue& catalogue, const LayerSequence& sequence, const char* separator) {
    return QString::fromStdString(JoinedNames(catalogue, sequence.Used(), separator));
}

} // namespace

QString KeyCaption(const KeyRecord& key, int layer, const KeyValueCatalogue& catalogue) {
    QStringList lines;
    for (const std::string& line : KeyCaptionLines(key, layer, catalogue)) {
        lines.append(QString::fromStdString(line));
    }
    return lines.join(kLineBreak);
}

QString KeyAccessibleName(int keyIndex, const QString& caption) {
    // "LShift\r\nA" becomes "LShift, A". An empty caption leaves no lines and gets the text for an
    // empty key.
    QStringList lines = caption.split(kLineBreak, Qt::SkipEmptyParts);
    const QString sends =
        lines.isEmpty() ? UiResources::String(res::strings::kEmptyKey) : lines.join(QStringLiteral(", "));
    if (keyIndex >= kFirstLockRecord) {
        // Both values go into one arg() call, so a key name that contains "%1" is not itself taken
        // for a place marker. Record kFirstLockRecord + 1 is spoken as position 2.
        return UiResources::String(res::strings::kLockName)
            .arg(QString::number(keyIndex - kFirstLockRecord + 1), sends);
    }
    return UiResources::String(res::strings::kKeyName).arg(QString::number(keyIndex + 1), sends);
}

QString KeyAccessibleDescription(const ModelProfile& profile, int keyIndex) {
    // Lock records have no grid cell, so they must return before GridCellOf is asked.
    if (keyIndex >= kFirstLockRecord) {
        return UiResources::String(res::strings::kLockPlace);
    }
    const GridCell cell = profile.GridCellOf(keyIndex);
    return UiResources::String(res::strings::kKeyPlace).arg(QString::number(cell.row), QString::number(cell.column));
}

QString KeyContentText(const KeyRecord& key, int layerCount, const KeyValueCatalogue& catalogue) {
    // layerKey is 0 for an ordinary key and otherwise counts layers from 1, hence the -1 in both
    // IDs. A layer key's sequences are not listed.
    if (key.layerKey != 0) {
        return UiResources::String(res::strings::kFirstLayerKeyCaption - 1 + key.layerKey) + QStringLiteral(" (") +
               UiResources::String(res::strings::kFirstLayerName - 1 + key.layerKey) + QStringLiteral(")");
    }
    QString text;
    // The second bound keeps the index inside the record's layers whatever count is passed.
    for (int layer = 0; layer < layerCount && layer < kMaxLayers; ++layer) {
        const LayerSequence& sequence = key.layers[static_cast<std::size_t>(layer)];
        if (sequence.count == 0) {
            continue;
        }
        text += UiResources::String(res::strings::kFirstLayerName + layer) + QStringLiteral(": ") +
                Names(catalogue, sequence, " + ") + kLineBreak;
    }
    return text;
}

QString FitContentText(const QString& text, const QFontMetrics& metrics, int boxWidth) {
    // Measured as one line: each line break character counts as a character of the line.
    QString oneLine = text;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    const int textWidth = metrics.horizontalAdvance(oneLine);
    // The test for zero also protects the division below.
    if (textWidth <= boxWidth || textWidth <= 0) {
        return text;
    }
    // Estimates the fitting length from the average character width, less 10 characters. With 100
    // characters 400 pixels wide and a box of 200, 200 * 100 / 400 - 10 keeps 40. A narrow box can
    // make this negative, which keeps nothing.
    const qint64 keep = static_cast<qint64>(boxWidth) * text.size() / textWidth - 10;
    QString cut = keep > 0 ? text.left(static_cast<qsizetype>(keep)) : QString();
    const qsizetype plus = cut.lastIndexOf(u'+');
    // Cutting after the last "+" drops a half-shown name: "Layer 1: A + B" ends as "Layer 1: A +
    // ...".
    cut = plus >= 0 ? cut.left(plus + 1) : QString();
    return cut + QStringLiteral(" ...");
}

} // namespace kit
