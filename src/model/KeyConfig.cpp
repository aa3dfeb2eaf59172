#include "model/KeyConfig.h"

#include <algorithm>

namespace kit {

namespace {

bool isKeyIndex(int key) {
    return key >= 0 && key < kKeyRecordCount;
}
bool isLayerIndex(int layer) {
    return layer >= 0 && layer < kMaxLayers;
}
int clampLayerCount(int layerCount) {
    return std::clamp(layerCount, 0, kMaxLayers);
}

// Copies at most `capacity` catalogue values into `out` and returns how many were stored.
// The editors never pass more or anything outside the catalogue; the guard keeps the model's
// invariants (count <= capacity, only catalogue values) even for a careless caller.
template <std::size_t N>
std::int32_t storeValues(std::array<KeyValue, N>& out, std::span<const KeyValue> values, std::size_t capacity) {
    std::size_t stored = 0;
    for (KeyValue value : values) {
        if (stored == capacity) {
            break;
        }
        if (isCatalogueValue(value)) {
            out[stored++] = value;
        }
    }
    return static_cast<std::int32_t>(stored);
}

// The used part of a card side, with a count outside 0..54 read as the nearest valid count.
std::span<const KeyValue> usedSide(const std::array<KeyValue, kSequenceCapacity>& values, std::int32_t count) {
    return {values.data(), static_cast<std::size_t>(std::clamp(count, 0, kSequenceCapacity))};
}

} // namespace

void KeyConfig::SetKeySequence(int key, int layer, std::span<const KeyValue> values) {
    if (!isKeyIndex(key) || !isLayerIndex(layer)) {
        return;
    }
    KeyRecord& record = keys[key];
    record.layerKey = 0;
    LayerSequence& sequence = record.layers[layer];
    sequence.count = storeValues(sequence.values, values, kSequenceCapacity);
}

void KeyConfig::SetLayerKey(int key, int n, int layerCount) {
    if (!isKeyIndex(key) || n < 1 || n > kMaxLayers) {
        return;
    }
    KeyRecord& record = keys[key];
    record.layerKey = n;
    for (int layer = 0; layer < clampLayerCount(layerCount); ++layer) {
        record.layers[layer].count = 0;
    }
}

void KeyConfig::ClearKeyLayer(int key, int layer) {
    if (!isKeyIndex(key) || !isLayerIndex(layer)) {
        return;
    }
    keys[key].layerKey = 0;
    keys[key].layers[layer].count = 0;
}

void KeyConfig::ClearKey(int key, int layerCount) {
    if (!isKeyIndex(key)) {
        return;
    }
    keys[key].layerKey = 0;
    for (int layer = 0; layer < clampLayerCount(layerCount); ++layer) {
        keys[key].layers[layer].count = 0;
    }
}

void KeyConfig::ResetKeys(int recordCount, int layerCount) {
    const int records = std::clamp(recordCount, 0, kKeyRecordCount);
    for (int key = 0; key < records; ++key) {
        ClearKey(key, layerCount);
    }
}

void KeyConfig::ResetCardTracks() {
    for (CardTrack& track : cards) {
        track.enabled = 1;
        track.enterKey = 1;
        track.prefixCount = storeValues(track.prefix, kDefaultCardPrefix, kCardSideValues);
        track.suffixCount = storeValues(track.suffix, kDefaultCardSuffix, kCardSideValues);
    }
}

void KeyConfig::ResetVoiceSet() {
    voice = VoiceSet{};
}

void KeyConfig::SetCardSequence(int track, int side, std::span<const KeyValue> values) {
    if (track < 0 || track >= kCardTrackCount) {
        return;
    }
    CardTrack& card = cards[track];
    if (side == 0) {
        card.prefixCount = storeValues(card.prefix, values, kCardSideValues);
    } else if (side == 1) {
        card.suffixCount = storeValues(card.suffix, values, kCardSideValues);
    }
}

void KeyConfig::SetCardTracks(const std::array<CardTrack, kCardTrackCount>& tracks) {
    for (int t = 0; t < kCardTrackCount; ++t) {
        const CardTrack& from = tracks[t];
        CardTrack& to = cards[t];
        to.enabled = from.enabled;
        to.enterKey = from.enterKey;
        to.prefixCount = storeValues(to.prefix, usedSide(from.prefix, from.prefixCount), kCardSideValues);
        to.suffixCount = storeValues(to.suffix, usedSide(from.suffix, from.suffixCount), kCardSideValues);
    }
}

KeyConfig KeyConfig::StartUp(int recordCount, int layerCount) {
    KeyConfig config; // all storage zeroed
    config.ResetKeys(recordCount, layerCount);
    config.ResetCardTracks();
    config.ResetVoiceSet();
    return config;
}

} // namespace kit
