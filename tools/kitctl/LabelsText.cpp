/*
 * Formats a configuration's labels in two ways: a listing for people, and the text of a starting
 * labels file. Both walk the profile's used records and, within each, layers 1 to layerCount, and
 * pair a label with what the key sends there. Layers count from 1 here and in the labels, but from
 * 0 in a key's stored sequences and in KeyCaptionLines, hence each "layer - 1".
 */
#include "LabelsText.h"

#include "ConfigSummary.h"

#include "model/KeyCaption.h"
#include "model/KeyValueCatalogue.h"

#include <algorithm>
#include <span>

namespace kit::ctl {
namespace {

// A label as the file writes it, so that a line break shows as \n and the listing stays one line
// a key and layer.
std::string Escaped(const std::string& label) {
    // Builds a whole file line for a placeholder key and keeps what follows the first " = ", which
    // is 3 characters long. A label with its own " = " survives, since the one that ends the key
    // part comes first.
    const std::string line = KeyLabelLine(0, kEveryLayer, label);
    return line.substr(line.find(" = ") + 3);
}

const KeyValueCatalogue& English() {
    // Built on the first call and then shared, so that a listing does not make a catalogue for
    // every key.
    static const KeyValueCatalogue kCatalogue = KeyValueCatalogue::ForStringSet(StringSet::English);
    return kCatalogue;
}

std::string Joined(const std::vector<std::string>& names, const char* between) {
    std::string text;
    for (const std::string& name : names) {
        // The separator goes in only once there is text: "LShift" and "A" with a space between
        // give "LShift A".
        text += (text.empty() ? "" : between) + name;
    }
    return text;
}

// A starting label prints as the names do: one name a line.
std::string NamesLabel(const KeyRecord& key, int layer) {
    return Joined(KeyCaptionLines(key, layer - 1, English()), "\n");
}

bool IsLayerKey(const KeyRecord& key) {
    // A layerKey outside 1 to kMaxLayers leaves an ordinary key, described by its sequences.
    return key.layerKey >= 1 && key.layerKey <= kMaxLayers;
}

// "sends LShift + A", "layer key L3", "sends nothing".
std::string WhatItSends(const KeyRecord& key, int layer, const KeyValueCatalogue& catalogue) {
    // Comes first because a layer key is described by its caption, whatever its sequences hold.
    if (IsLayerKey(key)) {
        return "layer key " + Joined(KeyCaptionLines(key, layer - 1, catalogue), " ");
    }
    const LayerSequence& sequence = key.layers[static_cast<std::size_t>(layer - 1)];
    // Keeps the span inside the values array whatever the record says: a count of -1 becomes 0,
    // one above kSequenceCapacity becomes kSequenceCapacity.
    const auto count = static_cast<std::size_t>(std::clamp(sequence.count, 0, kSequenceCapacity));
    const SequenceSummary summary = SummariseSequence(catalogue, std::span(sequence.values.data(), count));
    return summary.names.empty() ? "sends nothing" : "sends " + summary.text;
}

// A layer key counts as sending on every layer, even where its sequence is empty.
bool Sends(const KeyRecord& key, int layer) {
    return IsLayerKey(key) || key.layers[static_cast<std::size_t>(layer - 1)].count > 0;
}

} // namespace

std::string FormatLabelsListing(const KeyConfig& config, const ModelProfile& profile, const KeyLabels* labels) {
    std::string out;
    for (const int record : profile.UsedRecords()) {
        const KeyRecord& key = config.keys[static_cast<std::size_t>(record)];
        for (int layer = 1; layer <= profile.layerCount; ++layer) {
            const std::string* label = labels != nullptr ? labels->Find(record, layer) : nullptr;
            // A key and layer with neither label nor output is left out; a labelled one is listed
            // even when it sends nothing.
            if (label == nullptr && !Sends(key, layer)) {
                continue;
            }
            out += KeyPlaceName(record) + " layer " + std::to_string(layer) + ": " +
                   (label != nullptr ? "\"" + Escaped(*label) + "\"" : std::string("no label")) + " (" +
                   WhatItSends(key, layer, English()) + ")\n";
        }
    }
    return out;
}

std::string FormatStartingLabels(const KeyConfig& config, const ModelProfile& profile, const KeyLabels* labels,
                                 const std::string& configName) {
    const std::string model(profile.modelName);
    std::string out = "# Labels for the " + model + " legend sheets of " + configName +
                      ": 'kitctl legend' prints a key's label in its cell\n"
                      "# in place of the key names. One line a key and layer: key 12 layer 1 = Coffee\n"
                      "# ('lock position 2 layer 1 = ...' for a key-lock position; without 'layer N' a label is\n"
                      "# every layer's). '#' starts a comment, \\n breaks the line, \\# is a '#', \\\\ a backslash.\n"
                      "# Written from the key names: change them to what the shop calls the keys.\n";
    const auto found = [&](int record, int layer) { return labels != nullptr ? labels->Find(record, layer) : nullptr; };
    for (const int record : profile.UsedRecords()) {
        const KeyRecord& key = config.keys[static_cast<std::size_t>(record)];
        // Looked up in the entries directly, because this must be the label given for every layer
        // and not one found for a single layer. The count test comes first since at throws on a
        // missing entry.
        const std::string* everyLayer = labels != nullptr && labels->Entries().count({record, kEveryLayer}) != 0
                                            ? &labels->Entries().at({record, kEveryLayer})
                                            : nullptr;
        // A label the shop gave wins over the names; only a layer key without one gets its names
        // here, taken from layer 1.
        if (everyLayer != nullptr || IsLayerKey(key)) {
            // A layer key prints the same on every layer: one line labels them all.
            out += KeyLabelLine(record, kEveryLayer, everyLayer != nullptr ? *everyLayer : NamesLabel(key, 1)) + "\n";
        }
        for (int layer = 1; layer <= profile.layerCount; ++layer) {
            const std::string* label = found(record, layer);
            // Compares addresses, not text: where Find answers with the every-layer entry, that
            // line is already written. With "Coffee" for every layer and "Tea" for layer 2, layer
            // 1 finds Coffee's entry and adds nothing, while layer 2 adds its own line.
            if (label != nullptr && label != everyLayer) {
                out += KeyLabelLine(record, layer, *label) + "\n";
            } else if (label == nullptr && Sends(key, layer) && !IsLayerKey(key)) {
                // Reached only for an ordinary key that sends something on this layer and has no
                // label for it, so existing labels are never replaced by key names.
                out += KeyLabelLine(record, layer, NamesLabel(key, layer)) + "\n";
            }
        }
    }
    return out;
}

} // namespace kit::ctl
