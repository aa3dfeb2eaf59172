#pragma once
// What must hold after any input: the configuration keeps its invariants, so nothing a reader
// produced can index past a name table, a packet or a file line.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <cstdlib>

namespace kit {

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void RequireSide(std::int32_t count, const std::array<KeyValue, kSequenceCapacity>& values, int capacity) {
    Require(count >= 0 && count <= capacity);
    for (int i = 0; i < count; ++i) {
        Require(IsCatalogueValue(values[i]));
    }
}

inline void RequireInvariants(const KeyConfig& config, const ModelProfile& profile) {
    for (int key : profile.UsedRecords()) {
        const KeyRecord& record = config.keys[key];
        Require(record.layerKey >= 0 && record.layerKey <= kMaxLayers);
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            RequireSide(record.layers[layer].count, record.layers[layer].values, kSequenceCapacity);
        }
    }
    for (const CardTrack& track : config.cards) {
        Require(track.enabled == 0 || track.enabled == 1);
        Require(track.enterKey == 0 || track.enterKey == 1);
        RequireSide(track.prefixCount, track.prefix, kCardSideValues);
        RequireSide(track.suffixCount, track.suffix, kCardSideValues);
    }
    for (std::int32_t flag : {config.voice.repeat, config.voice.sound, config.voice.mode}) {
        Require(flag == 0 || flag == 1);
    }
}

} // namespace kit
