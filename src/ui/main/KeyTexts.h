#pragma once
// What the main dialog shows of a key: its caption on the shown layer and the content text of
// all its layers for the box under the keyboard, with the rule that fits that text to the box.
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"
#include "model/ModelProfile.h"

#include <QFontMetrics>
#include <QString>

namespace kit {

// KeyCaptionLines joined with "\r\n".
QString KeyCaption(const KeyRecord& key, int layer, const KeyValueCatalogue& catalogue);

// A key button's accessible name: which key and what it sends on the shown layer, read as its
// caption reads ("Key 12: LShift, A"; "Key-lock position 2: empty").
QString KeyAccessibleName(int keyIndex, const QString& caption);
// Where the key sits: "Row 2, column 3", or that it is a position of the key-lock switch.
QString KeyAccessibleDescription(const ModelProfile& profile, int keyIndex);

// A layer key: "L2 (Layer 2)". Otherwise one line per layer that has values:
// "Layer 1: LShift + A\r\n"; a key without values gives "".
QString KeyContentText(const KeyRecord& key, int layerCount, const KeyValueCatalogue& catalogue);

// A text wider (measured as one line) than the box is cut to about the box's width, back to
// its last "+", and ends in " ..."; with no "+" only " ..." is left.
QString FitContentText(const QString& text, const QFontMetrics& metrics, int boxWidth);

} // namespace kit
