#pragma once
// The round trips every configuration must survive, whatever text it was read from.
// - Through the file, exactly: written and read again it is the same configuration and the same
//   text, and the reader finds nothing to report in what the writer wrote.
// - Through the keyboard, all but one thing: packed into a device image and read back it is the
//   configuration as the keyboard holds it (KeyboardHolds), which differs from the file's in
//   exactly the Enter tick of a track that is switched off, and in nothing else.
// Header only, so that the fuzz targets check the same properties as the tests.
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

// The configuration as a keyboard written with it gives it back: a track that is switched off
// has one mode byte, "off", so its Enter setting is not stored and reads back as off.
inline KeyConfig KeyboardHolds(KeyConfig config) {
    for (CardTrack& track : config.cards) {
        if (track.enabled == 0) {
            track.enterKey = 0;
        }
    }
    return config;
}

struct RoundTrip {
    std::string fault;         // what broke first, "" when both round trips hold
    int droppedEnterTicks = 0; // tracks switched off with Enter: the one thing the keyboard drops
};

// Reads text as Open does (into the model's start-up configuration) and follows it through a
// save, a second open and save, and a write to the keyboard and read back.
inline RoundTrip FollowRoundTrip(std::string_view text, const ModelProfile& profile) {
    const auto clock = [] { return LocalTime{2024, 1, 2, 3, 4, 5}; };
    const KeyConfig start = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    RoundTrip result;

    KeyConfig opened = start;
    ParseConfigText(text, profile, opened);
    const std::string saved = FormatConfigText(opened, profile, "f.dat", clock);

    KeyConfig reopened = start;
    std::vector<ParseIssue> issues;
    ParseConfigText(saved, profile, reopened, {}, &issues);
    if (!issues.empty()) {
        const ParseIssue& issue = issues.front();
        result.fault = "the saved text has an issue at " + std::to_string(issue.line) + ":" +
                       std::to_string(issue.column) + ": " + issue.reason;
        return result;
    }
    if (std::string difference = ConfigDifference(opened, reopened, profile); !difference.empty()) {
        result.fault = "opened again after a save, " + difference;
        return result;
    }
    if (FormatConfigText(reopened, profile, "f.dat", clock) != saved) {
        result.fault = "the second save differs from the first";
        return result;
    }

    const DeviceImage image = PackDeviceImage(opened, profile);
    KeyConfig readBack = start;
    UnpackDeviceImage(ReadImageFromWriteImage(image), profile, readBack);
    if (std::string difference = ConfigDifference(KeyboardHolds(opened), readBack, profile); !difference.empty()) {
        result.fault = "read back from the keyboard, " + difference;
        return result;
    }
    if (PackDeviceImage(reopened, profile) != image) {
        result.fault = "the image of the file opened again differs";
        return result;
    }
    for (const CardTrack& track : opened.cards) {
        result.droppedEnterTicks += track.enabled == 0 && track.enterKey != 0 ? 1 : 0;
    }
    return result;
}

inline std::string RoundTripFault(std::string_view text, const ModelProfile& profile) {
    return FollowRoundTrip(text, profile).fault;
}

} // namespace kit::test
