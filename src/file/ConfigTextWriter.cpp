#include "file/ConfigText.h"
#include "file/FileNameText.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace kit {

namespace {

constexpr std::string_view kBanner = "***************************************************************\r\n";
constexpr std::string_view kTerminator = "<255 >\r\n";

void appendNumber(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

// Right-aligned in `width` places with `fill`, as a printf width would pad it.
void appendPadded(std::string& out, int value, std::size_t width, char fill) {
    std::string number;
    appendNumber(number, value);
    if (number.size() < width) {
        out.append(width - number.size(), fill);
    }
    out += number;
}

void appendHeader(std::string& out, std::string_view fileName, const LocalTime& t) {
    out += kBanner;
    out += "* @file\t\t\t\t";
    out += HeaderFileName(fileName);
    out += "\r\n* @author\t\t \r\n* @version\t\tV1.0.0\r\n* @date\t\t\t\t";
    appendPadded(out, t.year, 4, ' ');
    out += '-';
    appendPadded(out, t.month, 2, '0');
    out += '-';
    appendPadded(out, t.day, 2, '0');
    out += ' ';
    appendPadded(out, t.hour, 2, ' ');
    out += ':';
    appendPadded(out, t.minute, 2, ' ');
    out += ':';
    appendPadded(out, t.second, 2, ' ');
    out += "\r\n* @brief\t\t\tThis file is created by the TallowKit Programer \r\n";
    out += "* \t\t\t\t\t\tfor the user's config\r\n";
    out += kBanner;
    out += "* @content\t\tKey Set\r\n";
    out += "* @format\t\t\t<ID Layer Value Value ... >\r\n";
    out += kBanner;
}

// "<a b" then " c" for every further number, then " >".
void appendRecordStart(std::string& out, int first) {
    out += '<';
    appendNumber(out, first);
}
void appendField(std::string& out, long long value) {
    out += ' ';
    appendNumber(out, value);
}
void appendRecordEnd(std::string& out) {
    out += " >\r\n";
}

int usedCount(std::int32_t count, int capacity) {
    return std::clamp(static_cast<int>(count), 0, capacity);
}

void appendKeySection(std::string& out, const KeyConfig& config, const ModelProfile& profile) {
    const int records = std::clamp(profile.recordCount, 0, kKeyRecordCount);
    const int layers = std::clamp(profile.layerCount, 0, kMaxLayers);
    for (int key = 0; key < records; ++key) {
        const KeyRecord& record = config.keys[key];
        for (int layer = 0; layer < layers; ++layer) {
            appendRecordStart(out, key + 1);
            appendField(out, layer + 1);
            if (record.layerKey != 0) {
                appendField(out, record.layerKey + kFirstLayerKeyValue);
            } else {
                const LayerSequence& sequence = record.layers[layer];
                for (int j = 0; j < usedCount(sequence.count, kSequenceCapacity); ++j) {
                    appendField(out, sequence.values[j] + 1);
                }
            }
            appendRecordEnd(out);
        }
    }
    out += kTerminator;
}

void appendCardSide(std::string& out, const std::array<KeyValue, kSequenceCapacity>& values, std::int32_t count) {
    const int used = usedCount(count, kCardSideValues);
    for (int slot = 0; slot < kCardSideValues; ++slot) {
        appendField(out, slot < used ? values[slot] + 1 : 0);
    }
}

void appendCardSection(std::string& out, const KeyConfig& config) {
    out += kBanner;
    out += "* @content\t\tCard Set\r\n";
    out += "* @format\t\t\t<Track Enable Enter Prefix  Sulfix >\r\n";
    out += kBanner;
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& card = config.cards[track];
        appendRecordStart(out, track);
        appendField(out, card.enabled);
        appendField(out, card.enterKey);
        appendCardSide(out, card.prefix, card.prefixCount);
        appendCardSide(out, card.suffix, card.suffixCount);
        appendRecordEnd(out);
    }
    out += kTerminator;
}

void appendVoiceAndEnd(std::string& out, const VoiceSet& voice) {
    out += kBanner;
    out += "* @content\t\tVoice Set\r\n";
    out += "* @format\t\t\t<ID Repeat Sound Mode >\r\n";
    out += kBanner;
    appendRecordStart(out, 1);
    appendField(out, voice.repeat);
    appendField(out, voice.sound);
    appendField(out, voice.mode);
    appendRecordEnd(out);
    out += kTerminator;
    out += kBanner;
    out += "* @content\t\tEnd\r\n";
    out += kBanner;
}

} // namespace

LocalTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::string FormatConfigText(const KeyConfig& config, const ModelProfile& profile, std::string_view fileName,
                             const LocalClock& clock) {
    std::string out;
    out.reserve(16384);
    appendHeader(out, fileName, clock ? clock() : SystemLocalTime());
    appendKeySection(out, config, profile);
    appendCardSection(out, config);
    appendVoiceAndEnd(out, config.voice);
    return out;
}

std::string ConfigFileBytes(std::string_view text) {
    std::string bytes(text);
    bytes += '\0';
    return bytes;
}

std::string_view TextUpToNull(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

} // namespace kit
