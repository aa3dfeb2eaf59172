/*
 * Builds configurations with fixed contents and turns them into file bytes that tests can compare.
 * Both builders change only chosen parts, so the rest keeps what StartUp or the caller's
 * configuration held. SavedFileBytes passes FixedTime as the clock, so the date cannot make two
 * saves differ; WithoutDateLine serves saves made with other clocks.
 */
#include "SampleConfig.h"

#include <array>
#include <vector>

namespace kit::test {

KeyConfig SampleConfig(const ModelProfile& profile) {
    KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    const std::array<KeyValue, 4> layer1{kLShiftValue, 42 /* a */, 14 /* 1 */, 52 /* ' */};
    const std::array<KeyValue, 3> layer3{kCapsValue, 42 /* a */, 40 /* backslash */};
    const std::array<KeyValue, 1> delay{kDelayValue};
    const std::array<KeyValue, 1> enter{53};
    const std::array<KeyValue, 1> f1{1};
    config.SetKeySequence(0, 0, layer1);
    config.SetKeySequence(0, 2, layer3);
    // The layer to switch to counts from 1, unlike the layer index of SetKeySequence: 3 here is
    // the layer filled above with index 2.
    config.SetLayerKey(1, 3, profile.layerCount);
    config.SetKeySequence(79, 1, delay);

    config.cards[1].enabled = 0;
    config.cards[1].enterKey = 0;
    config.SetCardSequence(1, 0, {});
    config.SetCardSequence(1, 1, enter);
    config.cards[2].enabled = 1;
    config.cards[2].enterKey = 0;
    config.SetCardSequence(2, 0, f1);
    config.SetCardSequence(2, 1, {});
    config.SetVoice({1, 1, 1});
    return config;
}

void FillSample(KeyConfig& config, const ModelProfile& profile) {
    const int last = profile.layerCount - 1;
    // With four layers, last is index 3, while the layer key below takes the number 4 for the same
    // layer.
    const std::vector<int> used = profile.UsedRecords();
    config.SetKeySequence(used.front(), 0, std::vector<KeyValue>{kLShiftValue, 42, 59});
    config.SetKeySequence(used[1], last, std::vector<KeyValue>{14, kDelayValue, 15});
    config.SetLayerKey(used[2], profile.layerCount, profile.layerCount);
    config.SetKeySequence(kFirstLockRecord, 1, std::vector<KeyValue>{28, 29, 30, 31});
    config.SetCardSequence(1, 0, std::vector<KeyValue>{20, 21});
    config.SetCardSequence(2, 1, std::vector<KeyValue>{});
    config.cards[0].enabled = 0;
    config.cards[2].enterKey = 0;
    config.SetVoice(VoiceSet{1, 1, 1});
}

LocalTime FixedTime() {
    return {2016, 7, 28, 9, 5, 3};
}

std::string SavedFileBytes(const KeyConfig& config, const ModelProfile& profile, const std::string& fileName) {
    return ConfigFileBytes(FormatConfigText(config, profile, fileName, FixedTime));
}

std::string WithoutDateLine(const std::string& fileBytes) {
    std::string text = fileBytes;
    std::size_t start = 0;
    // Each pass moves start past one line end. In "a\r\nb\r\nc\r\nd\r\ne\r\n" it goes 3, 6, 9, 12
    // and stops on the "e" of the fifth line. A text with fewer than four line ends comes back
    // unchanged.
    for (int line = 0; line < 4; ++line) {
        start = text.find("\r\n", start);
        if (start == std::string::npos) {
            return text;
        }
        start += 2;
    }
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
        return text;
    }
    return text.replace(start, end - start, "<date line>");
}

} // namespace kit::test
