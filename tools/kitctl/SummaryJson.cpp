/*
 * Builds the JSON form of a configuration summary as one tree and turns it into text at the end.
 * FormatSummaryJson sets the top-level fields and calls a helper for each key and card. KeyJson
 * and CardJson both pass their sequences to SequenceJson, so a sequence has the same shape
 * wherever it appears.
 */
#include "JsonText.h"
#include "SummaryFormat.h"

namespace kit::ctl {

namespace {

Json SequenceJson(const SequenceSummary& sequence) {
    return Json{{"values", sequence.storedValues}, {"names", sequence.names}, {"text", sequence.text}};
}

Json KeyJson(const KeySummary& key) {
    Json json;
    json["record"] = key.record;
    json["kind"] = key.kind == KeyKind::GridKey ? "key" : "lockPosition";
    json["number"] = key.number;
    json["label"] = key.label;
    // A layerKey of 0 means the key is not a layer key; the field is then null rather than absent.
    json["layerKey"] = key.layerKey == 0 ? Json(nullptr) : Json{{"layer", key.layerKey}, {"text", key.layerKeyText}};
    // Set before the loop, so that a key without layers gives an empty array instead of a missing
    // field.
    json["layers"] = Json::array();
    for (const LayerSummary& layer : key.layers) {
        json["layers"].push_back(
            Json{{"layer", layer.layer}, {"name", layer.name}, {"sequence", SequenceJson(layer.sequence)}});
    }
    return json;
}

Json CardJson(const CardSummary& card) {
    return Json{{"track", card.track},
                {"enabled", card.enabled},
                {"enter", card.enter},
                {"prefix", SequenceJson(card.prefix)},
                {"suffix", SequenceJson(card.suffix)}};
}

Json PropertiesJson(const PropertiesSummary& properties) {
    return Json{{"repeat", properties.repeat},
                {"sound", properties.sound},
                {"soundFor", properties.programmedKeysOnly ? "programmedKeys" : "allKeys"}};
}

} // namespace

std::string FormatSummaryJson(const ConfigSummary& summary, const std::string& modelId) {
    Json json;
    json["schema"] = kSummarySchemaVersion;
    json["model"] = modelId;
    json["layerCount"] = summary.layerCount;
    // An empty array here too, and for cardTracks below, when the summary has no entries.
    json["keys"] = Json::array();
    for (const KeySummary& key : summary.keys) {
        json["keys"].push_back(KeyJson(key));
    }
    json["cardTracks"] = Json::array();
    for (const CardSummary& card : summary.cards) {
        json["cardTracks"].push_back(CardJson(card));
    }
    json["keyProperties"] = PropertiesJson(summary.properties);
    return JsonText(json);
}

} // namespace kit::ctl
