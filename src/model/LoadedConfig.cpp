/*
 * Gives a reader an empty configuration to fill and later merges the finished one into the
 * configuration in use. The merge goes through key records, then card tracks, then the voice, and
 * the profile decides which records and layers of the target are overwritten.
 */
#include "model/LoadedConfig.h"

#include <algorithm>

namespace kit {

std::unique_ptr<KeyConfig> NewWorkingCopy() {
    auto working = std::make_unique<KeyConfig>(); // keys empty and voice 0, 0, 0 from zeroed storage
    working->ResetCardTracks();
    return working;
}

void ApplyLoadedConfig(const KeyConfig& loaded, const ModelProfile& profile, KeyConfig& config,
                       const std::function<void(int keyIndex)>& onKeyLoaded) {
    // A count outside 0..kMaxLayers is cut to that range before it indexes the layers. With
    // Quill's 4, layers 4 and up of the target are not touched.
    const int layers = std::clamp(profile.layerCount, 0, kMaxLayers);
    for (int keyIndex = 0; keyIndex < kKeyRecordCount; ++keyIndex) {
        if (!profile.IsUsedRecord(keyIndex)) {
            continue;
        }
        const KeyRecord& from = loaded.keys[keyIndex];
        KeyRecord& to = config.keys[keyIndex];
        to.layerKey = from.layerKey;
        for (int layer = 0; layer < layers; ++layer) {
            const LayerSequence& sequence = from.layers[layer];
            // A layer key sends nothing else, as SetLayerKey leaves it: what is saved or packed
            // of it is the layer key alone.
            to.layers[layer].count = from.layerKey != 0 ? 0 : sequence.count;
            // Uses the count just set, so a layer key copies no values. Slots past the count keep
            // old values in the target, and only count tells which ones matter.
            std::copy_n(sequence.values.begin(), to.layers[layer].count, to.layers[layer].values.begin());
        }
        // An empty function is skipped. During the call this record is complete, but later
        // records, cards and voice still hold their old contents.
        if (onKeyLoaded) {
            onKeyLoaded(keyIndex);
        }
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& from = loaded.cards[track];
        CardTrack& to = config.cards[track];
        to.enabled = from.enabled;
        to.enterKey = from.enterKey;
        to.prefixCount = from.prefixCount;
        to.suffixCount = from.suffixCount;
        std::copy_n(from.prefix.begin(), kCardSideValues, to.prefix.begin());
        std::copy_n(from.suffix.begin(), kCardSideValues, to.suffix.begin());
    }
    config.voice = loaded.voice;
}

} // namespace kit
