/*
 * Compares two key configurations setting by setting and turns the result into text or JSON.
 * DiffConfigs hands pairs of values to one DiffBuilder, which keeps the unequal ones in call
 * order. TakeWhatTheKeyboardCannotHold can then move entries from that list to notes; it has to
 * run before the formatters, since they judge equality and count by what is left. The field
 * strings are more than labels: "enter" selects the notes, and "layer", "prefix" and "suffix"
 * decide which JSON entries carry stored values.
 */
#include "ConfigDiff.h"

#include "ConfigSummary.h"
#include "JsonText.h"

#include <algorithm>

namespace kit::ctl {
namespace {

constexpr const char* kEmpty = "(none)";

// The count comes from the configuration, so it is clamped before it becomes a length: -1 gives an
// empty span, and a count above limit gives the first limit values. The span points into the
// caller's array and must not outlive it; limit must not exceed kSequenceCapacity.
std::span<const KeyValue> Used(const std::array<KeyValue, kSequenceCapacity>& values, int count, int limit) {
    return {values.data(), static_cast<std::size_t>(std::clamp(count, 0, limit))};
}

// Records count from 0 and labels from 1: record 11 is "key 12", and the record equal to
// kFirstLockRecord is "lock position 1".
std::string KeyLabel(int record) {
    return record < kFirstLockRecord ? "key " + std::to_string(record + 1)
                                     : "lock position " + std::to_string(record - kFirstLockRecord + 1);
}

std::string LayerName(int layer) {
    return "Layer " + std::to_string(layer);
}

// DiffKey compares these texts rather than the numbers, so different layer keys must give
// different texts. That is why an out-of-range value shows its number.
std::string LayerKeyText(const KeyValueCatalogue& catalogue, int layerKey) {
    if (layerKey == 0) {
        return "ordinary key";
    }
    // Also guards the keyNames lookup below, whose index is computed from layerKey.
    if (layerKey < 1 || layerKey > kMaxLayers) {
        return "(layer key " + std::to_string(layerKey) + ")";
    }
    // Layer keys count from 1, so layer key 1 is the entry at kFirstLayerKeyValue itself and layer
    // key 3 the one two further on.
    return catalogue.keyNames[static_cast<std::size_t>(kFirstLayerKeyValue + layerKey - 1)] + " (" +
           LayerName(layerKey) + ")";
}

// The defaults mean "does not apply": DifferenceJson leaves out a record of -1 and a layer or
// track of 0.
ConfigDifference Where(DiffSection section, std::string place, std::string field, int record = -1, int layer = 0,
                       int track = 0) {
    ConfigDifference where;
    where.section = section;
    where.place = std::move(place);
    where.field = std::move(field);
    where.record = record;
    where.layer = layer;
    where.track = track;
    return where;
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

class DiffBuilder {
public:
    DiffBuilder(const KeyValueCatalogue& catalogue) : catalogue_(catalogue) {}

    // Equality is decided on the raw values, not on their names, so two sequences that happen to
    // read alike are still reported. Passing both ends to std::equal makes sequences of different
    // length unequal without reading past the shorter one.
    void Sequence(ConfigDifference where, std::span<const KeyValue> a, std::span<const KeyValue> b) {
        if (std::equal(a.begin(), a.end(), b.begin(), b.end())) {
            return;
        }
        const SequenceSummary aSummary = SummariseSequence(catalogue_, a);
        const SequenceSummary bSummary = SummariseSequence(catalogue_, b);
        where.a = aSummary.text.empty() ? kEmpty : aSummary.text;
        where.b = bSummary.text.empty() ? kEmpty : bSummary.text;
        where.aValues = aSummary.storedValues;
        where.bValues = bSummary.storedValues;
        out_.push_back(std::move(where));
    }

    // Equality is decided on the shown text: flags of 1 and 2 both arrive as "on" and make no
    // difference.
    void Text(ConfigDifference where, std::string a, std::string b) {
        if (a == b) {
            return;
        }
        where.a = std::move(a);
        where.b = std::move(b);
        out_.push_back(std::move(where));
    }

    // Moves the list out, so this is the last call on a builder.
    std::vector<ConfigDifference> Take() { return std::move(out_); }

private:
    // Held by reference; the catalogue must outlive the builder.
    const KeyValueCatalogue& catalogue_;
    std::vector<ConfigDifference> out_;
};

void DiffKey(DiffBuilder& diff, int record, const KeyRecord& a, const KeyRecord& b, const ModelProfile& profile,
             const KeyValueCatalogue& catalogue) {
    const std::string label = KeyLabel(record);
    diff.Text(Where(DiffSection::Key, label + ", layer key", "layerKey", record), LayerKeyText(catalogue, a.layerKey),
              LayerKeyText(catalogue, b.layerKey));
    // With a layer key on both sides, every layer would compare empty with empty, so the loop is
    // skipped.
    if (a.layerKey != 0 && b.layerKey != 0) {
        return;
    }
    for (int layer = 0; layer < profile.layerCount; ++layer) {
        const auto& aSequence = a.layers[static_cast<std::size_t>(layer)];
        const auto& bSequence = b.layers[static_cast<std::size_t>(layer)];
        // A layer key's layers count as empty even if its record still holds values. If A is a
        // layer key and B an ordinary key with a sequence on layer 1, that layer reads "(none)"
        // for A.
        const int aCount = a.layerKey != 0 ? 0 : aSequence.count;
        const int bCount = b.layerKey != 0 ? 0 : bSequence.count;
        diff.Sequence(Where(DiffSection::Key, label + ", " + LayerName(layer + 1), "layer", record, layer + 1),
                      Used(aSequence.values, aCount, kSequenceCapacity),
                      Used(bSequence.values, bCount, kSequenceCapacity));
    }
}

// Takes the track counted from 1, as shown and stored in the difference; DiffConfigs adds the 1 to
// its array index.
void DiffCard(DiffBuilder& diff, int track, const CardTrack& a, const CardTrack& b) {
    const std::string place = "card track " + std::to_string(track) + ", ";
    diff.Text(Where(DiffSection::Card, place + "enabled", "enabled", -1, 0, track), OnOff(a.enabled != 0),
              OnOff(b.enabled != 0));
    diff.Text(Where(DiffSection::Card, place + "Enter", "enter", -1, 0, track), OnOff(a.enterKey != 0),
              OnOff(b.enterKey != 0));
    diff.Sequence(Where(DiffSection::Card, place + "prefix", "prefix", -1, 0, track),
                  Used(a.prefix, a.prefixCount, kCardSideValues), Used(b.prefix, b.prefixCount, kCardSideValues));
    diff.Sequence(Where(DiffSection::Card, place + "suffix", "suffix", -1, 0, track),
                  Used(a.suffix, a.suffixCount, kCardSideValues), Used(b.suffix, b.suffixCount, kCardSideValues));
}

std::string SoundMode(int mode) {
    return mode != 0 ? "programmed keys only" : "all keys";
}

const char* SectionName(DiffSection section) {
    switch (section) {
    case DiffSection::Key:
        return "key";
    case DiffSection::Card:
        return "card";
    case DiffSection::Property:
        return "property";
    }
    return "key";
}

Json DifferenceJson(const ConfigDifference& difference) {
    Json json;
    json["section"] = SectionName(difference.section);
    json["place"] = difference.place;
    json["field"] = difference.field;
    // Record 0 is a real key, so the test is >= 0, while layer and track count from 1 and use > 0.
    if (difference.record >= 0) {
        json["record"] = difference.record;
    }
    if (difference.layer > 0) {
        json["layer"] = difference.layer;
    }
    if (difference.track > 0) {
        json["track"] = difference.track;
    }
    json["a"] = difference.a;
    json["b"] = difference.b;
    // These names must match the fields passed to Sequence in DiffKey and DiffCard; a sequence
    // under another name would lose its value arrays here.
    const bool sequence = difference.field == "layer" || difference.field == "prefix" || difference.field == "suffix";
    if (sequence) {
        json["aValues"] = difference.aValues;
        json["bValues"] = difference.bValues;
    }
    if (!difference.note.empty()) {
        json["note"] = difference.note;
    }
    return json;
}

Json DifferencesJson(const std::vector<ConfigDifference>& differences) {
    // Starts as an array so that an empty list prints as [] and not as null.
    Json list = Json::array();
    for (const ConfigDifference& difference : differences) {
        list.push_back(DifferenceJson(difference));
    }
    return list;
}

// The Enter of a track that is off in the file, which the keyboard stores without it.
bool EnterTheKeyboardCannotHold(const ConfigDifference& difference, const KeyConfig& file) {
    // Checked before the lookup below: only card differences carry a track of 1 or more, and track
    // - 1 would otherwise be no valid index.
    if (difference.section != DiffSection::Card || difference.field != "enter") {
        return false;
    }
    const CardTrack& track = file.cards[static_cast<std::size_t>(difference.track - 1)];
    // Looking at the file alone is enough: the entry exists because the two Enter settings differ,
    // so Enter on in the file means off in the keyboard.
    return track.enabled == 0 && track.enterKey != 0;
}

} // namespace

std::vector<ConfigDifference> DiffConfigs(const KeyConfig& a, const KeyConfig& b, const ModelProfile& profile,
                                          const KeyValueCatalogue& catalogue) {
    DiffBuilder diff(catalogue);
    for (const int record : profile.UsedRecords()) {
        const auto index = static_cast<std::size_t>(record);
        DiffKey(diff, record, a.keys[index], b.keys[index], profile, catalogue);
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        const auto index = static_cast<std::size_t>(track);
        DiffCard(diff, track + 1, a.cards[index], b.cards[index]);
    }
    diff.Text(Where(DiffSection::Property, "repeat", "repeat"), OnOff(a.voice.repeat != 0), OnOff(b.voice.repeat != 0));
    diff.Text(Where(DiffSection::Property, "sound", "sound"), OnOff(a.voice.sound != 0), OnOff(b.voice.sound != 0));
    diff.Text(Where(DiffSection::Property, "sound mode", "soundMode"), SoundMode(a.voice.mode),
              SoundMode(b.voice.mode));
    return diff.Take();
}

std::vector<ConfigDifference> TakeWhatTheKeyboardCannotHold(std::vector<ConfigDifference>& differences,
                                                            const KeyConfig& a, const KeyConfig& b, bool aIsKeyboard,
                                                            bool bIsKeyboard) {
    std::vector<ConfigDifference> notes;
    if (aIsKeyboard == bIsKeyboard) {
        return notes; // two files keep every tick; two keyboards drop the same ones
    }
    const KeyConfig& file = aIsKeyboard ? b : a;
    // The stable form keeps the report's order among both the entries that stay and those that
    // become notes.
    const auto kept = std::stable_partition(differences.begin(), differences.end(), [&](const ConfigDifference& d) {
        return !EnterTheKeyboardCannotHold(d, file);
    });
    for (auto moved = kept; moved != differences.end(); ++moved) {
        moved->note = "a track that is switched off is stored in the keyboard without its Enter setting";
        notes.push_back(std::move(*moved));
    }
    // The entries from kept onwards have been moved from and are only shells, so they are dropped
    // before the caller sees the list.
    differences.erase(kept, differences.end());
    return notes;
}

std::string FormatDiffText(const std::vector<ConfigDifference>& differences, const std::vector<ConfigDifference>& notes,
                           const std::string& closing) {
    std::string text;
    for (const ConfigDifference& difference : differences) {
        text += difference.place + ": " + difference.a + " -> " + difference.b + "\n";
    }
    // A note is always an Enter that the file has on and the keyboard off.
    for (const ConfigDifference& note : notes) {
        text += "note: " + note.place + ": on in the file, off in the keyboard (" + note.note + ")\n";
    }
    // Notes do not count as differences: with one note and nothing else, the text still ends in
    // closing or "no differences". The closing text is appended as it is and must bring its own
    // newline; it is ignored when there are differences.
    if (differences.empty()) {
        text += closing.empty() ? "no differences\n" : closing;
    } else {
        text += std::to_string(differences.size()) + (differences.size() == 1 ? " difference\n" : " differences\n");
    }
    return text;
}

std::string FormatDiffJson(const std::vector<ConfigDifference>& differences, const std::string& modelName,
                           const std::string& aName, const std::string& bName,
                           const std::vector<ConfigDifference>& notes, const std::optional<ByteComparison>& bytes) {
    Json json;
    json["schema"] = 1;
    json["model"] = modelName;
    json["a"] = aName;
    json["b"] = bName;
    // Notes leave this true, but differing bytes make it false even when the list of differences
    // is empty.
    json["equal"] = differences.empty() && !(bytes && bytes->bytesDiffer);
    json["differences"] = DifferencesJson(differences);
    json["notes"] = DifferencesJson(notes);
    if (bytes) {
        json["image_crc32"] = bytes->imageCrc;
        // The key is present whenever bytes were compared; null stands for a keyboard that does
        // not tell its checksum.
        json["keyboard_crc32"] = bytes->keyboardCrc ? Json(*bytes->keyboardCrc) : Json(nullptr);
        json["read_needed"] = bytes->readNeeded;
        json["bytes_differ"] = bytes->bytesDiffer;
    }
    return JsonText(json);
}

std::string FormatDiffFailureJson(const DiffFailure& failure, const std::string& modelName, const std::string& aName,
                                  const std::string& bName) {
    Json json;
    json["schema"] = 1;
    json["model"] = modelName;
    json["a"] = aName;
    json["b"] = bName;
    // Each inner brace is a name and its value, which makes the JSON library build an object here
    // and not an array of arrays.
    json["error"] = {
        {"side", failure.side}, {"kind", failure.kind}, {"message", failure.message}, {"exitCode", failure.exitCode}};
    return JsonText(json);
}

} // namespace kit::ctl
