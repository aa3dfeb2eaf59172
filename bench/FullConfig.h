#pragma once
// The configuration the benchmarks measure with: the largest a model can hold in practice.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <vector>

namespace kit::bench {

// Every used record of the model with a sequence on every layer, some layer keys, full tracks.
inline KeyConfig FullConfig(const ModelProfile& profile) {
    KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    for (int key : profile.UsedRecords()) {
        if (key % 9 == 4) {
            config.SetLayerKey(key, 2, profile.layerCount);
            continue;
        }
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            std::vector<KeyValue> values;
            for (int j = 0; j < 1 + (key + layer) % 8; ++j) {
                values.push_back((key * 7 + j * 13) % (kLastOrdinaryValue + 1));
            }
            config.SetKeySequence(key, layer, values);
        }
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        config.SetCardSequence(track, 0, std::vector<KeyValue>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        config.SetCardSequence(track, 1, std::vector<KeyValue>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    }
    config.voice = VoiceSet{1, 1, 0};
    return config;
}

} // namespace kit::bench
