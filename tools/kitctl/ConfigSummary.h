#pragma once
// What `kitctl show` reports about a configuration: the keys that send something, named as the
// program names them, the card tracks and the key properties.
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"
#include "model/ModelProfile.h"

#include <array>
#include <string>
#include <vector>

namespace kit::ctl {

struct SequenceSummary {
    std::vector<int> storedValues;  // as in files and packets: catalogue index + 1
    std::vector<std::string> names; // one per value, by the shift and caps rule
    std::string text;               // names joined by " + "
};

struct LayerSummary {
    int layer = 0;    // 1-based
    std::string name; // "Layer 1"
    SequenceSummary sequence;
};

enum class KeyKind { GridKey, LockPosition };

struct KeySummary {
    int record = 0; // keyIndex
    KeyKind kind = KeyKind::GridKey;
    int number = 0;                   // grid key: record + 1; lock position: record - 77
    std::string label;                // "key 12", "lock position 3"
    int layerKey = 0;                 // 0: ordinary key; n: switches to layer n
    std::string layerKeyText;         // "L3 (Layer 3)" for a layer key
    std::vector<LayerSummary> layers; // non-empty layers of an ordinary key
};

struct CardSummary {
    int track = 0; // 1-based
    bool enabled = false;
    bool enter = false;
    SequenceSummary prefix;
    SequenceSummary suffix;
};

struct PropertiesSummary {
    bool repeat = false;
    bool sound = false;
    bool programmedKeysOnly = false; // the sound mode: false for all keys
};

struct ConfigSummary {
    std::string modelName; // "Tallow"
    int layerCount = 0;
    std::vector<KeySummary> keys; // used records that send something, in record order
    std::array<CardSummary, kCardTrackCount> cards;
    PropertiesSummary properties;
};

ConfigSummary SummariseConfig(const KeyConfig& config, const ModelProfile& profile, const KeyValueCatalogue& catalogue);

// The names of a sequence as the program shows them. A value outside the catalogue (which only
// a hand-edited file can hold) is named "(value N)" with its stored number N.
SequenceSummary SummariseSequence(const KeyValueCatalogue& catalogue, std::span<const KeyValue> values);

} // namespace kit::ctl
