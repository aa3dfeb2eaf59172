#pragma once
// The round trip every configuration must survive, whatever text it was read from: written and
// read again it is the same configuration and the same text, the reader finds nothing to report
// in what the writer wrote, and packed into a device image and read back from the keyboard it is
// again the same. Header only, so that the fuzz targets check the same properties as the tests.
#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace kit::test {

namespace round_trip {

inline bool SameValues(std::span<const KeyValue> a, std::span<const KeyValue> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

inline std::string Place(const char* what, int index) {
    return std::string(what) + " " + std::to_string(index + 1);
}

} // namespace round_trip

// The first place where two configurations differ in what the model uses (its records and
// layers, the card slots below each count, the voice set), or "" when they are the same.
inline std::string ConfigDifference(const KeyConfig& a, const KeyConfig& b, const ModelProfile& profile) {
    using round_trip::Place;
    for (int key : profile.UsedRecords()) {
        const KeyRecord& x = a.keys[key];
        const KeyRecord& y = b.keys[key];
        if (x.layerKey != y.layerKey) {
            return Place("record", key) + ": layer key " + std::to_string(x.layerKey) + " / " +
                   std::to_string(y.layerKey);
        }
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            if (!round_trip::SameValues(x.layers[layer].Used(), y.layers[layer].Used())) {
                return Place("record", key) + ", " + Place("layer", layer) + ": sequences differ";
            }
        }
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& x = a.cards[track];
        const CardTrack& y = b.cards[track];
        if (x.enabled != y.enabled || x.enterKey != y.enterKey) {
            return Place("card track", track) + ": enabled or Enter differ";
        }
        if (!round_trip::SameValues(x.UsedPrefix(), y.UsedPrefix()) ||
            !round_trip::SameValues(x.UsedSuffix(), y.UsedSuffix())) {
            return Place("card track", track) + ": prefix or suffix differ";
        }
    }
    if (a.voice.repeat != b.voice.repeat || a.voice.sound != b.voice.sound || a.voice.mode != b.voice.mode) {
        return "voice set differs";
    }
    return {};
}

// Reads text as Open does (into the model's start-up configuration) and follows it through a
// save, a second open and save, and a write to the keyboard and read back. Returns what broke
// first, or "" when the round trip holds.
inline std::string RoundTripFault(std::string_view text, const ModelProfile& profile) {
    const auto clock = [] { return LocalTime{2024, 1, 2, 3, 4, 5}; };
    const KeyConfig start = KeyConfig::StartUp(profile.recordCount, profile.layerCount);

    KeyConfig opened = start;
    ParseConfigText(text, profile, opened);
    const std::string saved = FormatConfigText(opened, profile, "f.dat", clock);

    KeyConfig reopened = start;
    std::vector<ParseIssue> issues;
    ParseConfigText(saved, profile, reopened, {}, &issues);
    if (!issues.empty()) {
        const ParseIssue& issue = issues.front();
        return "the saved text has an issue at " + std::to_string(issue.line) + ":" + std::to_string(issue.column) +
               ": " + issue.reason;
    }
    if (std::string difference = ConfigDifference(opened, reopened, profile); !difference.empty()) {
        return "opened again after a save, " + difference;
    }
    if (FormatConfigText(reopened, profile, "f.dat", clock) != saved) {
        return "the second save differs from the first";
    }

    const DeviceImage image = PackDeviceImage(opened, profile);
    KeyConfig readBack = start;
    UnpackDeviceImage(ReadImageFromWriteImage(image), profile, readBack);
    if (std::string difference = ConfigDifference(opened, readBack, profile); !difference.empty()) {
        return "read back from the keyboard, " + difference;
    }
    if (PackDeviceImage(reopened, profile) != image) {
        return "the image of the file opened again differs";
    }
    return {};
}

} // namespace kit::test
