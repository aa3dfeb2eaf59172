#include "JsonWriter.h"
#include "SummaryFormat.h"

namespace kit::ctl {

namespace {

void WriteSequence(JsonWriter& json, const SequenceSummary& sequence) {
    json.BeginObject();
    json.Key("values");
    json.BeginArray();
    for (const int value : sequence.storedValues)
        json.Integer(value);
    json.EndArray();
    json.Key("names");
    json.BeginArray();
    for (const std::string& name : sequence.names)
        json.String(name);
    json.EndArray();
    json.Key("text");
    json.String(sequence.text);
    json.EndObject();
}

void WriteKey(JsonWriter& json, const KeySummary& key) {
    json.BeginObject();
    json.Key("record");
    json.Integer(key.record);
    json.Key("kind");
    json.String(key.kind == KeyKind::GridKey ? "key" : "lockPosition");
    json.Key("number");
    json.Integer(key.number);
    json.Key("label");
    json.String(key.label);
    json.Key("layerKey");
    if (key.layerKey == 0) {
        json.Null();
    } else {
        json.BeginObject();
        json.Key("layer");
        json.Integer(key.layerKey);
        json.Key("text");
        json.String(key.layerKeyText);
        json.EndObject();
    }
    json.Key("layers");
    json.BeginArray();
    for (const LayerSummary& layer : key.layers) {
        json.BeginObject();
        json.Key("layer");
        json.Integer(layer.layer);
        json.Key("name");
        json.String(layer.name);
        json.Key("sequence");
        WriteSequence(json, layer.sequence);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void WriteCard(JsonWriter& json, const CardSummary& card) {
    json.BeginObject();
    json.Key("track");
    json.Integer(card.track);
    json.Key("enabled");
    json.Boolean(card.enabled);
    json.Key("enter");
    json.Boolean(card.enter);
    json.Key("prefix");
    WriteSequence(json, card.prefix);
    json.Key("suffix");
    WriteSequence(json, card.suffix);
    json.EndObject();
}

void WriteProperties(JsonWriter& json, const PropertiesSummary& properties) {
    json.BeginObject();
    json.Key("repeat");
    json.Boolean(properties.repeat);
    json.Key("sound");
    json.Boolean(properties.sound);
    json.Key("soundFor");
    json.String(properties.programmedKeysOnly ? "programmedKeys" : "allKeys");
    json.EndObject();
}

} // namespace

std::string FormatSummaryJson(const ConfigSummary& summary, const std::string& modelId) {
    JsonWriter json;
    json.BeginObject();
    json.Key("schema");
    json.Integer(kSummarySchemaVersion);
    json.Key("model");
    json.String(modelId);
    json.Key("layerCount");
    json.Integer(summary.layerCount);
    json.Key("keys");
    json.BeginArray();
    for (const KeySummary& key : summary.keys)
        WriteKey(json, key);
    json.EndArray();
    json.Key("cardTracks");
    json.BeginArray();
    for (const CardSummary& card : summary.cards)
        WriteCard(json, card);
    json.EndArray();
    json.Key("keyProperties");
    WriteProperties(json, summary.properties);
    json.EndObject();
    return json.text();
}

} // namespace kit::ctl
