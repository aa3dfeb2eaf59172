/*
 * Turns a card sequence into the text of its box in one pass, choosing shifted or plain names by a
 * flag that Shift values flip.
 */
#include "ui/setting/CardSequenceText.h"

#include "res/ResourceIds.h"
#include "ui/platform/UiResources.h"

namespace kit {

QString FormatCardSequence(std::span<const KeyValue> values) {
    QString text;
    bool shifted = false;
    for (const KeyValue value : values) {
        if (value == kLShiftValue || value == kRShiftValue) {
            // LShift, A, RShift, B gives the shifted name of A and then the plain name of B.
            shifted = !shifted;
            continue;
        }
        // The value is an offset into the name strings, so values outside the catalogue are
        // skipped.
        if (IsCatalogueValue(value)) {
            text += UiResources::String((shifted ? res::strings::kFirstShiftedKeyName : res::strings::kFirstKeyName) +
                                        value);
        }
    }
    return text;
}

} // namespace kit
