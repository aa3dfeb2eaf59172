#include "ui/setting/CardSequenceText.h"

#include "ui/platform/UiResources.h"

namespace kit {
namespace {

constexpr int kFirstKeyName = 1000;
constexpr int kFirstShiftedKeyName = 2000;

} // namespace

QString FormatCardSequence(std::span<const KeyValue> values) {
    QString text;
    bool shifted = false;
    for (const KeyValue value : values) {
        if (value == kLShiftValue || value == kRShiftValue) {
            shifted = !shifted;
            continue;
        }
        if (IsCatalogueValue(value)) {
            text += UiResources::String((shifted ? kFirstShiftedKeyName : kFirstKeyName) + value);
        }
    }
    return text;
}

} // namespace kit
