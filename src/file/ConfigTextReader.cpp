#include "file/ConfigText.h"
#include "model/LoadedConfig.h"

#include "file/ConfigTextRecords.h"

#include <algorithm>
#include <memory>

// Reading is lenient: nothing is refused, what fails a check is skipped, and the configuration
// changes only once the whole text has been read. Decisions where the format leaves a choice:
// - A '<' without a '>' after it ends the reading there; the unterminated rest is not read
//   (a cut-off record would otherwise load half a sequence).
// - A record with more than 64 numbers keeps the first 64; the rest is ignored.
// - A key record with more than 54 values keeps the first 54 values.
// - A key or card value outside the catalogue (stored 1..114) is dropped on its own; the rest
//   of the record is used. So the configuration only ever holds catalogue values.
// - A key record whose first catalogue value is L1..L6 makes the key a layer key, also when
//   dropped values stand before it: "<1 1 0 112 5 >" reads as "<1 1 112 5 >", a layer key to
//   layer 5. So an ordinary key's sequence never starts with a layer value, which the writer
//   and the keyboard would take for a layer key; the same text always means the same key.
// - A layer key sends nothing else: a key that is a layer key on any layer keeps no sequence.
//   Its sequences read before are dropped and those read after are ignored, each reported.
// - A card record with 4 to 6 numbers reads its missing numbers as 0 (empty slots).
// - A card side with an empty slot before a value closes up: the values keep their order and
//   fill slots 0, 1, ... so that every slot below the count holds a value of the record.
// - enabled, Enter, repeat, sound and mode must be at most 1, compared as signed numbers: a
//   record with one above 1 is skipped. A negative one reads as 1 (on), reported, so that its
//   record (a track's prefix and suffix with it) is not lost: the keyboard's card mode byte
//   already took any value other than 0 as on, and a stored flag is always 0 or 1, which the
//   keyboard image carries and gives back unchanged.
// - enabled and Enter are stored as read, also the Enter of a track that is off: the card
//   dialog shows and keeps that tick, so it must survive a save and an open. Only the keyboard
//   image cannot hold it (a track that is off has mode byte 0).

namespace kit {

namespace {

constexpr int kEndRecord = 255;
constexpr int kFirstLayerKeyStored = kFirstLayerKeyValue + 1; // 108: "L1" in the file
constexpr int kLastLayerKeyStored = kFirstLayerKeyValue + kMaxLayers;

bool IsFlag(std::int32_t value) {
    return value <= 1;
}

bool IsLayerKeyStored(std::int32_t stored) {
    return stored >= kFirstLayerKeyStored && stored <= kLastLayerKeyStored;
}

// Where a key record's first catalogue value stands (numbers.count when it has none).
int FirstCatalogueValue(const RecordNumbers& numbers) {
    int j = 2;
    while (j < numbers.count && !IsCatalogueValue(numbers[j] - 1)) {
        ++j;
    }
    return j;
}

bool HasSequence(const KeyRecord& key, int layerCount) {
    return std::any_of(key.layers.begin(), key.layers.begin() + layerCount,
                       [](const LayerSequence& sequence) { return sequence.count > 0; });
}

// Turns byte offsets into 1-based line and column. A line ends at LF, CR LF or a lone CR, as
// editors count them. The reports come in text order, so each call scans only the bytes since
// the last one: the whole text is scanned once, however long its lines. An offset before the
// last one (which the reader never gives) starts the scan again from the top.
class LineLocator {
public:
    explicit LineLocator(std::string_view text) : text_(text) {}
    void Locate(std::size_t offset, ParseIssue& issue) {
        if (offset < position_) {
            position_ = 0;
            line_ = 1;
            lineStart_ = 0;
        }
        for (const std::size_t end = std::min(offset, text_.size()); position_ < end; ++position_) {
            const char c = text_[position_];
            if (c != '\n' && c != '\r') {
                continue;
            }
            const bool secondOfCrLf = c == '\n' && position_ > 0 && text_[position_ - 1] == '\r';
            if (!secondOfCrLf) {
                ++line_;
            }
            lineStart_ = position_ + 1;
        }
        issue.line = line_;
        issue.column = static_cast<int>(offset - lineStart_ + 1);
    }

private:
    std::string_view text_;
    std::size_t position_ = 0; // every byte before it is counted in line_ and lineStart_
    int line_ = 1;
    std::size_t lineStart_ = 0;
};

enum class Phase { Keys, Cards, Voice, After };

class ConfigTextReader {
public:
    ConfigTextReader(std::string_view text, const ModelProfile& profile, const ParseIssueSink& onIssue)
        : text_(text), profile_(profile), onIssue_(onIssue), locator_(text), working_(NewWorkingCopy()) {}

    void Read();
    void Apply(KeyConfig& config, const KeyLoadedCallback& onKeyLoaded) const;

private:
    void ReadRecord(const ConfigRecord& record);
    void ReadKeyRecord(const RecordNumbers& numbers);
    void ReadLayerKey(const RecordNumbers& numbers, int valueAt, bool usedKey, KeyRecord& key);
    void StoreSequence(const RecordNumbers& numbers, LayerSequence& sequence);
    void ReportDropped(std::int32_t stored);
    std::int32_t ReadFlag(std::int32_t stored, const char* name);
    void ReadCardRecord(const RecordNumbers& numbers);
    void ReadCardSide(const RecordNumbers& numbers, int first, int width, const char* sideName,
                      std::array<KeyValue, kSequenceCapacity>& values, std::int32_t& count);
    void ReadVoiceRecord(const RecordNumbers& numbers);
    bool Reporting() const { return onIssue_ && !quiet_; }
    void Report(std::string_view reason);
    // Builds the reason only when someone reads it: most texts are read without issues.
    template <typename MakeReason> void ReportWith(MakeReason&& makeReason) {
        if (Reporting()) {
            Report(makeReason());
        }
    }
    static std::string Num(long long value) { return std::to_string(value); }

    std::string_view text_;
    const ModelProfile& profile_;
    const ParseIssueSink& onIssue_;
    LineLocator locator_;
    std::unique_ptr<KeyConfig> working_;
    Phase phase_ = Phase::Keys;
    std::size_t recordOffset_ = 0;
    bool quiet_ = false; // headings such as the format lines are read but never reported
};

void ConfigTextReader::Report(std::string_view reason) {
    if (!Reporting()) {
        return;
    }
    ParseIssue issue;
    locator_.Locate(recordOffset_, issue);
    issue.reason = std::string(reason);
    onIssue_(issue);
}

void ConfigTextReader::Read() {
    ConfigRecordSplitter splitter(text_);
    while (const std::optional<ConfigRecord> record = splitter.Next()) {
        recordOffset_ = record->offset;
        quiet_ = false;
        if (record->kind == RecordKind::Unterminated) {
            Report("'<' without a closing '>': the rest of the text is not read");
            return;
        }
        ReadRecord(*record);
    }
}

void ConfigTextReader::ReadRecord(const ConfigRecord& record) {
    const RecordNumbers numbers = ReadRecordNumbers(record.body);
    quiet_ = numbers.heading || record.kind == RecordKind::Marker;
    if (numbers.count == 0) {
        Report(record.kind == RecordKind::StrayClose ? "'>' without '<': skipped"
               : record.body.empty()                 ? "empty record: skipped"
                                                     : "no number followed by a space: skipped");
        return;
    }
    if (numbers.moreThanRoom) {
        Report("more than 64 numbers: the rest is ignored");
    } else if (!numbers.ignoredText.empty() && phase_ != Phase::After) {
        ReportWith([&] {
            return "text after the last number and its space is ignored: \"" +
                   std::string(numbers.ignoredText.substr(0, 20)) + "\"";
        });
    }
    if (phase_ == Phase::After) {
        Report("record after the end of the voice section: ignored");
        return;
    }
    if (numbers[0] == kEndRecord) {
        phase_ = static_cast<Phase>(static_cast<int>(phase_) + 1);
        return;
    }
    switch (phase_) {
    case Phase::Keys:
        ReadKeyRecord(numbers);
        break;
    case Phase::Cards:
        ReadCardRecord(numbers);
        break;
    case Phase::Voice:
        ReadVoiceRecord(numbers);
        break;
    case Phase::After:
        break;
    }
}

void ConfigTextReader::ReadKeyRecord(const RecordNumbers& numbers) {
    if (numbers[0] < 1 || numbers[0] > profile_.recordCount) {
        ReportWith([&] {
            return "key number " + Num(numbers[0]) + " is outside 1.." + Num(profile_.recordCount) + ": skipped";
        });
        return;
    }
    if (numbers.count < 2) {
        Report("key record without a layer number: skipped");
        return;
    }
    if (numbers[1] < 1 || numbers[1] > kMaxLayers) {
        ReportWith([&] { return "layer " + Num(numbers[1]) + " is outside 1..6: skipped"; });
        return;
    }
    if (numbers.count == 2) {
        return; // an empty layer: it stays empty, as every layer starts
    }
    const int keyIndex = numbers[0] - 1;
    const int layer = numbers[1] - 1;
    const bool usedKey = profile_.IsUsedRecord(keyIndex);
    if (!usedKey) {
        ReportWith([&] { return "key " + Num(numbers[0]) + " is not used by this model: ignored"; });
    }
    KeyRecord& key = working_->keys[keyIndex];
    const int first = FirstCatalogueValue(numbers);
    if (first < numbers.count && IsLayerKeyStored(numbers[first])) {
        ReadLayerKey(numbers, first, usedKey, key);
        return;
    }
    if (layer >= profile_.layerCount) {
        ReportWith([&] { return "layer " + Num(numbers[1]) + " is not used by this model: ignored"; });
    }
    const bool storedKey = usedKey && layer < profile_.layerCount;
    LayerSequence ignored; // what a key or layer outside the model, or a layer key, reads into
    StoreSequence(numbers, storedKey && key.layerKey == 0 ? key.layers[layer] : ignored);
    if (storedKey && key.layerKey != 0 && ignored.count > 0) {
        ReportWith([&] {
            return "key " + Num(numbers[0]) + " is a layer key: its sequence on layer " + Num(numbers[1]) +
                   " is ignored";
        });
    }
}

void ConfigTextReader::ReadLayerKey(const RecordNumbers& numbers, int valueAt, bool usedKey, KeyRecord& key) {
    for (int j = 2; j < valueAt; ++j) {
        ReportDropped(numbers[j]);
    }
    // A layer key on any of the six layers takes effect, also on a layer the model lacks.
    key.layerKey = numbers[valueAt] - kFirstLayerKeyValue;
    if (numbers.count > valueAt + 1) {
        Report("numbers after the layer-key value are ignored");
    }
    const int layers = std::clamp(profile_.layerCount, 0, kMaxLayers);
    if (usedKey && HasSequence(key, layers)) {
        ReportWith([&] { return "key " + Num(numbers[0]) + " becomes a layer key: its sequences are dropped"; });
    }
    for (int layer = 0; layer < layers; ++layer) {
        key.layers[layer].count = 0;
    }
}

void ConfigTextReader::ReportDropped(std::int32_t stored) {
    ReportWith([&] { return "value " + Num(stored) + " is outside the catalogue: dropped"; });
}

void ConfigTextReader::StoreSequence(const RecordNumbers& numbers, LayerSequence& sequence) {
    sequence.count = 0;
    for (int j = 2; j < numbers.count; ++j) {
        const std::int32_t value = numbers[j] - 1;
        if (!IsCatalogueValue(value)) {
            ReportDropped(numbers[j]);
        } else if (sequence.count == kSequenceCapacity) {
            Report("more than 54 values: kept the first 54");
            return;
        } else {
            sequence.values[sequence.count++] = value;
        }
    }
}

void ConfigTextReader::ReadCardRecord(const RecordNumbers& numbers) {
    if (numbers[0] < 0 || numbers[0] >= kCardTrackCount) {
        ReportWith([&] { return "card track " + Num(numbers[0]) + " is outside 0..2: skipped"; });
        return;
    }
    if (numbers.count < 4) {
        ReportWith([&] { return "card record needs at least 4 numbers, has " + Num(numbers.count) + ": skipped"; });
        return;
    }
    if (!IsFlag(numbers[1]) || !IsFlag(numbers[2])) {
        Report("card enable and Enter must be at most 1: skipped");
        return;
    }
    constexpr int kFullLayout = 3 + 2 * kCardSideValues;
    constexpr int kShortLayout = 3 + 2 * 2;
    const int width = numbers.count == kFullLayout ? kCardSideValues : 2;
    if (numbers.count < kShortLayout) {
        ReportWith([&] {
            return "card record has " + Num(numbers.count) +
                   " numbers, the short layout 7: missing slots read as empty";
        });
    } else if (numbers.count > kShortLayout && numbers.count != kFullLayout) {
        ReportWith([&] {
            return "card record has " + Num(numbers.count) + " numbers, neither 23 nor 7: read as 7, the rest ignored";
        });
    }
    CardTrack& track = working_->cards[numbers[0]];
    track.enabled = ReadFlag(numbers[1], "card enable");
    track.enterKey = ReadFlag(numbers[2], "card Enter");
    ReadCardSide(numbers, 3, width, "prefix", track.prefix, track.prefixCount);
    ReadCardSide(numbers, 3 + width, width, "suffix", track.suffix, track.suffixCount);
}

void ConfigTextReader::ReadCardSide(const RecordNumbers& numbers, int first, int width, const char* sideName,
                                    std::array<KeyValue, kSequenceCapacity>& values, std::int32_t& count) {
    count = 0;
    bool gap = false;
    bool closedUp = false;
    for (int j = first; j < first + width; ++j) {
        const std::int32_t stored = j < numbers.count ? numbers[j] : 0;
        if (stored == 0) {
            gap = true;
            continue;
        }
        if (!IsCatalogueValue(stored - 1)) {
            ReportDropped(stored);
            continue;
        }
        if (gap && !closedUp) {
            ReportWith(
                [&] { return std::string("empty ") + sideName + " slot before a value: the values are closed up"; });
            closedUp = true;
        }
        values[count++] = stored - 1;
    }
}

void ConfigTextReader::ReadVoiceRecord(const RecordNumbers& numbers) {
    if (numbers[0] != 1) {
        ReportWith([&] { return "voice record starts with " + Num(numbers[0]) + ", not 1: skipped"; });
    } else if (numbers.count != 4) {
        ReportWith([&] { return "voice record needs 4 numbers, has " + Num(numbers.count) + ": skipped"; });
    } else if (!IsFlag(numbers[1]) || !IsFlag(numbers[2]) || !IsFlag(numbers[3])) {
        Report("voice settings must be at most 1: skipped");
    } else {
        working_->voice =
            VoiceSet{ReadFlag(numbers[1], "repeat"), ReadFlag(numbers[2], "sound"), ReadFlag(numbers[3], "sound mode")};
    }
}

std::int32_t ConfigTextReader::ReadFlag(std::int32_t stored, const char* name) {
    if (stored >= 0) {
        return stored;
    }
    ReportWith([&] { return std::string(name) + " " + Num(stored) + " is negative: read as 1"; });
    return 1;
}

void ConfigTextReader::Apply(KeyConfig& config, const KeyLoadedCallback& onKeyLoaded) const {
    ApplyLoadedConfig(*working_, profile_, config, onKeyLoaded);
}

} // namespace

void ParseConfigText(std::string_view text, const ModelProfile& profile, KeyConfig& config,
                     const KeyLoadedCallback& onKeyLoaded, const ParseIssueSink& onIssue) {
    ConfigTextReader reader(text, profile, onIssue);
    reader.Read();
    reader.Apply(config, onKeyLoaded);
}

void ParseConfigText(std::string_view text, const ModelProfile& profile, KeyConfig& config,
                     const KeyLoadedCallback& onKeyLoaded, std::vector<ParseIssue>* issues) {
    ParseIssueSink collect;
    if (issues != nullptr) {
        collect = [issues](const ParseIssue& issue) { issues->push_back(issue); };
    }
    ParseConfigText(text, profile, config, onKeyLoaded, collect);
}

} // namespace kit
