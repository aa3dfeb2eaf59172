#include "file/ConfigText.h"
#include "file/FileNameText.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace kit {

namespace {

constexpr std::string_view kBanner = "***************************************************************\r\n";
constexpr std::string_view kTerminator = "<255 >\r\n";

// The longest long long takes 20 characters, sign included, so the buffer cannot run out. to_chars
// writes no terminating null, hence the append up to result.ptr.
void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

// Right-aligned in `width` places with `fill`, as a printf width would pad it.
void AppendPadded(std::string& out, int value, std::size_t width, char fill) {
    std::string number;
    AppendNumber(number, value);
    if (number.size() < width) {
        out.append(width - number.size(), fill);
    }
    out += number;
}

void AppendHeader(std::string& out, std::string_view fileName, const LocalTime& t) {
    out += kBanner;
    out += "* @file\t\t\t\t";
    out += HeaderFileName(fileName);
    out += "\r\n* @author\t\t \r\n* @version\t\tV1.0.0\r\n* @date\t\t\t\t";
    AppendPadded(out, t.year, 4, ' ');
    out += '-';
    AppendPadded(out, t.month, 2, '0');
    out += '-';
    AppendPadded(out, t.day, 2, '0');
    out += ' ';
    // Unlike month and day, the time is padded with spaces: 9:05:07 comes out as " 9: 5: 7".
    AppendPadded(out, t.hour, 2, ' ');
    out += ':';
    AppendPadded(out, t.minute, 2, ' ');
    out += ':';
    AppendPadded(out, t.second, 2, ' ');
    out += "\r\n* @brief\t\t\tThis file is created by the TallowKit Programer \r\n";
    out += "* \t\t\t\t\t\tfor the user's config\r\n";
    out += kBanner;
    out += "* @content\t\tKey Set\r\n";
    out += "* @format\t\t\t<ID Layer Value Value ... >\r\n";
    out += kBanner;
}

// "<a b" then " c" for every further number, then " >".
void AppendRecordStart(std::string& out, int first) {
    out += '<';
    AppendNumber(out, first);
}
void AppendField(std::string& out, long long value) {
    out += ' ';
    AppendNumber(out, value);
}
void AppendRecordEnd(std::string& out) {
    // Without the space before '>' the reader would drop the record's last number.
    out += " >\r\n";
}

// Counts come from the configuration unchecked; the clamp keeps the loops inside their arrays, a
// negative count writing nothing.
int UsedCount(std::int32_t count, int capacity) {
    return std::clamp(static_cast<int>(count), 0, capacity);
}

void AppendKeySection(std::string& out, const KeyConfig& config, const ModelProfile& profile) {
    const int records = std::clamp(profile.recordCount, 0, kKeyRecordCount);
    const int layers = std::clamp(profile.layerCount, 0, kMaxLayers);
    for (int key = 0; key < records; ++key) {
        const KeyRecord& record = config.keys[key];
        for (int layer = 0; layer < layers; ++layer) {
            AppendRecordStart(out, key + 1);
            AppendField(out, layer + 1);
            if (record.layerKey != 0) {
                // A layer key repeats its value on every layer and its sequences are not written.
                // Layer 5 gives 112, since L1 is 108 in the file. An ordinary key with an empty
                // layer gives just "<1 2 >", which the reader leaves empty.
                AppendField(out, record.layerKey + kFirstLayerKeyValue);
            } else {
                const LayerSequence& sequence = record.layers[layer];
                for (int j = 0; j < UsedCount(sequence.count, kSequenceCapacity); ++j) {
                    AppendField(out, sequence.values[j] + 1);
                }
            }
            AppendRecordEnd(out);
        }
    }
    out += kTerminator;
}

// Always fills all ten slots, so that a card record has 3 + 2 * 10 = 23 numbers, the count by
// which the reader knows the full layout. Held values 4 and 9 become "5 10" followed by eight
// zeros.
void AppendCardSide(std::string& out, const std::array<KeyValue, kSequenceCapacity>& values, std::int32_t count) {
    const int used = UsedCount(count, kCardSideValues);
    for (int slot = 0; slot < kCardSideValues; ++slot) {
        AppendField(out, slot < used ? values[slot] + 1 : 0);
    }
}

void AppendCardSection(std::string& out, const KeyConfig& config) {
    out += kBanner;
    out += "* @content\t\tCard Set\r\n";
    out += "* @format\t\t\t<Track Enable Enter Prefix  Sulfix >\r\n";
    out += kBanner;
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& card = config.cards[track];
        AppendRecordStart(out, track);
        AppendField(out, card.enabled);
        AppendField(out, card.enterKey); // also of a track that is off: the card dialog keeps it
        AppendCardSide(out, card.prefix, card.prefixCount);
        AppendCardSide(out, card.suffix, card.suffixCount);
        AppendRecordEnd(out);
    }
    out += kTerminator;
}

void AppendVoiceAndEnd(std::string& out, const VoiceSet& voice) {
    out += kBanner;
    out += "* @content\t\tVoice Set\r\n";
    out += "* @format\t\t\t<ID Repeat Sound Mode >\r\n";
    out += kBanner;
    // The reader accepts a voice record only with a leading 1 and exactly three numbers after it.
    AppendRecordStart(out, 1);
    AppendField(out, voice.repeat);
    AppendField(out, voice.sound);
    AppendField(out, voice.mode);
    AppendRecordEnd(out);
    out += kTerminator;
    out += kBanner;
    out += "* @content\t\tEnd\r\n";
    out += kBanner;
}

} // namespace

LocalTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // Fills the local struct rather than a shared static one. tm counts years from 1900 and months
    // from 0, hence the additions.
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::string FormatConfigText(const KeyConfig& config, const ModelProfile& profile, std::string_view fileName,
                             const LocalClock& clock) {
    std::string out;
    out.reserve(16384);
    // An empty clock would throw when called, so it falls back to the system time.
    AppendHeader(out, fileName, clock ? clock() : SystemLocalTime());
    AppendKeySection(out, config, profile);
    AppendCardSection(out, config);
    AppendVoiceAndEnd(out, config.voice);
    return out;
}

std::string ConfigFileBytes(std::string_view text) {
    std::string bytes(text);
    bytes += '\0';
    return bytes;
}

// Without a null, find gives npos and the whole input is returned. The result is a view into
// bytes, which must outlive it.
std::string_view TextUpToNull(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

} // namespace kit
