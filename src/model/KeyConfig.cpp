/*
 * Edits the configuration in place: key sequences, layer keys, card tracks and the voice set.
 * Where a call takes a key or track index, a bad one leaves everything unchanged and is not
 * reported. Key and card values enter through StoreValues, which filters them and returns the
 * count to record. Emptying a key's sequence only zeroes its count, so old values stay in the
 * array and readers must go by the count. StartUp runs the three resets on a zeroed object.
 */
#include "model/KeyConfig.h"

#include <algorithm>

namespace kit {

namespace {

bool IsKeyIndex(int key) {
    return key >= 0 && key < kKeyRecordCount;
}
bool IsLayerIndex(int layer) {
    return layer >= 0 && layer < kMaxLayers;
}
int ClampLayerCount(int layerCount) {
    return std::clamp(layerCount, 0, kMaxLayers);
}

// Copies at most `capacity` catalogue values into `out` and returns how many were stored.
// The editors never pass more or anything outside the catalogue; the guard keeps the model's
// invariants (count <= capacity, only catalogue values) even for a careless caller.
template <std::size_t N>
std::int32_t StoreValues(std::array<KeyValue, N>& out, std::span<const KeyValue> values, std::size_t capacity) {
    std::size_t stored = 0;
    for (KeyValue value : values) {
        if (stored == capacity) {
            break;
        }
        // A dropped value takes up no room: {114, 5} stores 5 in slot 0 and returns 1. The
        // capacity must not exceed N, because only the capacity is checked before the write.
        if (IsCatalogueValue(value)) {
            out[stored++] = value;
        }
    }
    return static_cast<std::int32_t>(stored);
}

// The used part of a card side, with a count outside 0..54 read as the nearest valid count.
std::span<const KeyValue> UsedSide(const std::array<KeyValue, kSequenceCapacity>& values, std::int32_t count) {
    return {values.data(), static_cast<std::size_t>(std::clamp(count, 0, kSequenceCapacity))};
}

} // namespace

void KeyConfig::SetKeySequence(int key, int layer, std::span<const KeyValue> values) {
    if (!IsKeyIndex(key) || !IsLayerIndex(layer)) {
        return;
    }
    KeyRecord& record = keys[key];
    // A non-zero layerKey takes precedence over the sequences when a key is packed or captioned,
    // so it must go for the new values to count. The key's other layers keep their sequences.
    record.layerKey = 0;
    LayerSequence& sequence = record.layers[layer];
    sequence.count = StoreValues(sequence.values, values, kSequenceCapacity);
}

void KeyConfig::SetLayerKey(int key, int n, int layerCount) {
    if (!IsKeyIndex(key) || n < 1 || n > kMaxLayers) {
        return;
    }
    KeyRecord& record = keys[key];
    record.layerKey = n;
    // Layers from layerCount upwards keep their counts, and these would show again once layerKey
    // returns to 0.
    for (int layer = 0; layer < ClampLayerCount(layerCount); ++layer) {
        record.layers[layer].count = 0;
    }
}

void KeyConfig::ClearKeyLayer(int key, int layer) {
    if (!IsKeyIndex(key) || !IsLayerIndex(layer)) {
        return;
    }
    keys[key].layerKey = 0;
    keys[key].layers[layer].count = 0;
}

void KeyConfig::ClearKey(int key, int layerCount) {
    if (!IsKeyIndex(key)) {
        return;
    }
    keys[key].layerKey = 0;
    for (int layer = 0; layer < ClampLayerCount(layerCount); ++layer) {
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
        track.prefixCount = StoreValues(track.prefix, kDefaultCardPrefix, kCardSideValues);
        track.suffixCount = StoreValues(track.suffix, kDefaultCardSuffix, kCardSideValues);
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
        card.prefixCount = StoreValues(card.prefix, values, kCardSideValues);
    } else if (side == 1) {
        card.suffixCount = StoreValues(card.suffix, values, kCardSideValues);
    }
}

void KeyConfig::SetCardTracks(const std::array<CardTrack, kCardTrackCount>& tracks) {
    for (int t = 0; t < kCardTrackCount; ++t) {
        const CardTrack& from = tracks[t];
        CardTrack& to = cards[t];
        to.enabled = from.enabled;
        to.enterKey = from.enterKey;
        // Up to 54 source values are scanned, not just the first ten: with 12 used values of which
        // two are outside the catalogue, the other ten are all kept.
        to.prefixCount = StoreValues(to.prefix, UsedSide(from.prefix, from.prefixCount), kCardSideValues);
        to.suffixCount = StoreValues(to.suffix, UsedSide(from.suffix, from.suffixCount), kCardSideValues);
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
