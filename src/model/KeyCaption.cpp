#include "model/KeyCaption.h"

#include <algorithm>

namespace kit {

std::vector<std::string> KeyCaptionLines(const KeyRecord& key, int layer, const KeyValueCatalogue& catalogue) {
    if (key.layerKey >= 1 && key.layerKey <= kMaxLayers) {
        return {catalogue.keyNames[static_cast<std::size_t>(kFirstLayerKeyValue + key.layerKey - 1)]};
    }
    if (key.layerKey != 0 || layer < 0 || layer >= kMaxLayers) {
        return {};
    }
    const LayerSequence& sequence = key.layers[static_cast<std::size_t>(layer)];
    // The reader keeps counts in range; clamping keeps the span inside the array regardless.
    const auto count = static_cast<std::size_t>(std::clamp(sequence.count, 0, kSequenceCapacity));
    return ShiftCapsWalk(catalogue, std::span<const KeyValue>(sequence.values.data(), count));
}

} // namespace kit
