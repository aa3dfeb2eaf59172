/*
 * Turns a configuration into the plain records that show prints: named keys, card tracks and key
 * properties. SummariseConfig walks the model's used records and hands each to DescribeKey, which
 * labels it and collects its non-empty layers. Key layers and card sides both pass through Used
 * and then SummariseSequence, so a sequence is worded the same way wherever it appears.
 */
#include "ConfigSummary.h"

#include <algorithm>

namespace kit::ctl {

namespace {

std::string LayerName(int layer) {
    return "Layer " + std::to_string(layer);
}

// "L3 (Layer 3)": the text the main window shows for a key that switches layers.
std::string LayerKeyText(const KeyValueCatalogue& catalogue, int layer) {
    // Layers count from 1 and the layer key values are consecutive: layer 1 is kFirstLayerKeyValue
    // itself, layer 3 is two above it.
    const KeyValue value = kFirstLayerKeyValue + layer - 1;
    // The range is tested before the lookup, so a layer number outside the block of layer keys
    // gets a plain "L" name and never indexes keyNames.
    const std::string shortName =
        value >= kFirstLayerKeyValue && value < kDelayValue ? catalogue.keyNames[value] : "L" + std::to_string(layer);
    return shortName + " (" + LayerName(layer) + ")";
}

// Counts come from the reader, which keeps them in range; clamping keeps a span inside its
// array even if one were not.
std::span<const KeyValue> Used(const std::array<KeyValue, kSequenceCapacity>& values, int count, int limit) {
    // limit must not exceed kSequenceCapacity, the size of the array. A negative count gives an
    // empty span.
    return {values.data(), static_cast<std::size_t>(std::clamp(count, 0, limit))};
}

KeySummary DescribeKey(int record, const KeyRecord& key, const ModelProfile& profile,
                       const KeyValueCatalogue& catalogue) {
    KeySummary summary;
    summary.record = record;
    if (record < kFirstLockRecord) {
        summary.kind = KeyKind::GridKey;
        summary.number = record + 1;
        summary.label = "key " + std::to_string(summary.number);
    } else {
        summary.kind = KeyKind::LockPosition;
        // Lock positions have their own numbering from 1: record 80 is lock position 3.
        summary.number = record - kFirstLockRecord + 1;
        summary.label = "lock position " + std::to_string(summary.number);
    }
    summary.layerKey = key.layerKey;
    if (key.layerKey != 0) {
        summary.layerKeyText = LayerKeyText(catalogue, key.layerKey);
        return summary; // a layer key sends its switch on every layer; its sequences are not used
    }
    for (int layer = 0; layer < profile.layerCount; ++layer) {
        const LayerSequence& sequence = key.layers[static_cast<std::size_t>(layer)];
        if (sequence.count <= 0)
            continue;
        summary.layers.push_back(
            {layer + 1, LayerName(layer + 1),
             SummariseSequence(catalogue, Used(sequence.values, sequence.count, kSequenceCapacity))});
    }
    return summary;
}

} // namespace

SequenceSummary SummariseSequence(const KeyValueCatalogue& catalogue, std::span<const KeyValue> values) {
    SequenceSummary summary;
    // The loop below indexes names by i, so the walk has to give one name per value, in order.
    summary.names = ShiftCapsWalk(catalogue, values);
    for (std::size_t i = 0; i < values.size(); ++i) {
        summary.storedValues.push_back(values[i] + 1);
        if (!IsCatalogueValue(values[i]))
            summary.names[i] = "(value " + std::to_string(values[i] + 1) + ")";
        if (i > 0)
            summary.text += " + ";
        summary.text += summary.names[i];
    }
    return summary;
}

ConfigSummary SummariseConfig(const KeyConfig& config, const ModelProfile& profile,
                              const KeyValueCatalogue& catalogue) {
    ConfigSummary summary;
    summary.modelName = std::string(profile.modelName);
    summary.layerCount = profile.layerCount;
    for (const int record : profile.UsedRecords()) {
        KeySummary key = DescribeKey(record, config.keys[static_cast<std::size_t>(record)], profile, catalogue);
        // DescribeKey returns a layer key without layers, so layerKey is tested as well; otherwise
        // layer keys would drop out of the summary.
        if (key.layerKey != 0 || !key.layers.empty())
            summary.keys.push_back(std::move(key));
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& card = config.cards[static_cast<std::size_t>(track)];
        CardSummary& out = summary.cards[static_cast<std::size_t>(track)];
        out.track = track + 1;
        out.enabled = card.enabled != 0;
        out.enter = card.enterKey != 0;
        out.prefix = SummariseSequence(catalogue, Used(card.prefix, card.prefixCount, kCardSideValues));
        out.suffix = SummariseSequence(catalogue, Used(card.suffix, card.suffixCount, kCardSideValues));
    }
    // Filled by position, so this order must match the fields of PropertiesSummary.
    summary.properties = {config.voice.repeat != 0, config.voice.sound != 0, config.voice.mode != 0};
    return summary;
}

} // namespace kit::ctl
