/*
 * Renders a configuration summary as indented lines for people. FormatSummaryText writes the model
 * line, then passes one growing string through the three Append functions, whose call order is the
 * order of the sections. Each of them ends its last line with a newline, so the next section can
 * start right away.
 */
#include "SummaryFormat.h"

namespace kit::ctl {

namespace {

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

std::string SequenceText(const SequenceSummary& sequence) {
    // The names decide, not the text: a sequence without names prints as "(none)" whatever its
    // text holds.
    return sequence.names.empty() ? "(none)" : sequence.text;
}

void AppendKeys(std::string& out, const ConfigSummary& summary) {
    if (summary.keys.empty()) {
        out += "Keys: none programmed\n";
        return;
    }
    out += "Keys:\n";
    for (const KeySummary& key : summary.keys) {
        if (key.layerKey != 0) {
            out += "  " + key.label + ": " + key.layerKeyText + "\n";
            // A layer key takes one line and its layers are not printed, whereas the JSON form
            // gives both.
            continue;
        }
        out += "  " + key.label + "\n";
        for (const LayerSummary& layer : key.layers)
            out += "    " + layer.name + ": " + layer.sequence.text + "\n";
    }
}

void AppendCards(std::string& out, const ConfigSummary& summary) {
    out += "Card tracks:\n";
    for (const CardSummary& card : summary.cards) {
        out += "  track " + std::to_string(card.track) + ": " + (card.enabled ? "enabled" : "disabled") + ", " +
               (card.enter ? "Enter after the data" : "no Enter") + "\n";
        out += "    prefix: " + SequenceText(card.prefix) + "\n";
        out += "    suffix: " + SequenceText(card.suffix) + "\n";
    }
}

void AppendProperties(std::string& out, const PropertiesSummary& properties) {
    out += "Key properties:\n";
    out += "  key repeat: " + OnOff(properties.repeat) + "\n";
    out += "  keystroke sound: " + OnOff(properties.sound) + "\n";
    // The std::string is needed because a literal and the const char* from the choice cannot be
    // added.
    out += std::string("  sound for: ") + (properties.programmedKeysOnly ? "programmed keys only" : "all keys") + "\n";
}

} // namespace

std::string FormatSummaryText(const ConfigSummary& summary) {
    std::string out = "Model: " + summary.modelName + " (" + std::to_string(summary.layerCount) + " layers)\n";
    AppendKeys(out, summary);
    AppendCards(out, summary);
    AppendProperties(out, summary.properties);
    return out;
}

} // namespace kit::ctl
