/*
 * Writes configurations with FormatConfigText, reads them back with ParseConfigText and checks
 * that nothing is lost or changed on the way. The main test does this for each model, starting
 * from a config full of leftovers so that a field the reader forgets is noticed. Others look at
 * the moment the key callback runs, at negative flags, and at a switched-off track that also goes
 * through the keyboard image. The last group sends small hand edits through test::RoundTripFault,
 * where an empty result means that the round trip held.
 */
#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "support/ConfigRoundTrip.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// Passed to the writer as its clock, so that two texts written at different moments can be
// compared whole.
LocalTime FixedTime() {
    return {2024, 1, 2, 3, 4, 5};
}

const std::string kEndRecord = "<255 >\r\n";

// Every used record filled: sequences of varied length (up to 54), some layer keys, custom tracks.
KeyConfig BusyConfig(const ModelProfile& profile) {
    KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    for (int key : profile.UsedRecords()) {
        // Keys 3, 10, 17 and so on become layer keys, which mixes both kinds of record in one
        // file.
        if (key % 7 == 3) {
            // The remainder plus 1 stays within 1 and the layer count: with six layers, key 10
            // switches to layer 5.
            config.SetLayerKey(key, 1 + key % profile.layerCount, profile.layerCount);
            continue;
        }
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            std::vector<KeyValue> values;
            // Lengths differ by key and layer: key 1 on layer index 1 gets 5 + 11 = 16 values
            // here.
            for (int j = 0; j < (key * 5 + layer * 11) % 55; ++j) {
                // The second remainder keeps the value within the ordinary ones, so that no
                // sequence starts with a layer value and turns its key into a layer key. Key 1 on
                // layer index 1 starts 14, 31, 48.
                values.push_back((key + layer * 13 + j * 17) % kKeyValueCount % (kLastOrdinaryValue + 1));
            }
            // Key 0 on layer 0 gets nothing from the loop, so this is its whole sequence.
            values.push_back(kDelayValue);
            config.SetKeySequence(key, layer, values);
        }
    }
    // The second argument picks the side, 0 for the prefix and 1 for the suffix. Ten values fill
    // the prefix of track 0 completely, while tracks 1 and 2 each have one side emptied.
    config.SetCardSequence(0, 0, std::vector<KeyValue>{0, 1, 2, 3, 4, 5, 6, 7, 8, 113});
    config.SetCardSequence(1, 1, {});
    config.SetCardSequence(2, 0, {});
    config.SetCardSequence(2, 1, std::vector<KeyValue>{106, 105, 104});
    config.cards[1].enabled = 0; // with its Enter tick, which the file keeps
    config.cards[2].enterKey = 0;
    config.voice = VoiceSet{1, 0, 1};
    return config;
}

// What a loader could have left behind: every record, layer and slot filled.
KeyConfig DirtyConfig() {
    KeyConfig config;
    for (KeyRecord& record : config.keys) {
        record.layerKey = 0;
        for (LayerSequence& layer : record.layers) {
            layer.count = 3;
            // Fills the slots past the count too, so old values would show if a count came back
            // too large.
            layer.values.fill(99);
        }
    }
    for (CardTrack& track : config.cards) {
        // Flags off and five values on both sides: none of the tracks in BusyConfig looks like
        // this, so a skipped track is noticed.
        track = CardTrack{0, 0, 5, {}, 5, {}};
        track.prefix.fill(7);
        track.suffix.fill(8);
    }
    config.voice = VoiceSet{1, 1, 1};
    return config;
}

// A copy as a vector, which EXPECT_EQ can compare and print.
std::vector<KeyValue> Used(const LayerSequence& s) {
    return {s.Used().begin(), s.Used().end()};
}

} // namespace

// Outside the unnamed namespace because ConfigTextPropertyTest.cpp declares and uses it too;
// inside, that file would not link.
void PrintTo(Model model, std::ostream* out) {
    *out << ProfileFor(model).modelName;
}

namespace {

class ConfigTextRoundTrip : public ::testing::TestWithParam<Model> {};

// Any issue is a failure here: the reader must accept whatever the writer puts out without a
// remark.
TEST_P(ConfigTextRoundTrip, WrittenFileReadsBackCleanly) {
    const ModelProfile& profile = ProfileFor(GetParam());
    const KeyConfig original = BusyConfig(profile);
    const std::string text = FormatConfigText(original, profile, "USER.dat", FixedTime);

    KeyConfig loaded = DirtyConfig();
    std::vector<int> refreshed;
    std::vector<ParseIssue> issues;
    ParseConfigText(
        text, profile, loaded, [&](int key) { refreshed.push_back(key); }, &issues);

    for (const ParseIssue& issue : issues) {
        ADD_FAILURE() << issue.line << ":" << issue.column << " " << issue.reason;
    }
    // The callback must run once for each used record, in the profile's order.
    EXPECT_EQ(refreshed, profile.UsedRecords());
    for (int key : profile.UsedRecords()) {
        EXPECT_EQ(loaded.keys[key].layerKey, original.keys[key].layerKey) << key;
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            // A layer key's sequences are not written: they come back empty.
            const std::vector<KeyValue> expected =
                original.keys[key].layerKey != 0 ? std::vector<KeyValue>{} : Used(original.keys[key].layers[layer]);
            EXPECT_EQ(Used(loaded.keys[key].layers[layer]), expected) << key << "/" << layer;
        }
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& a = original.cards[track];
        const CardTrack& b = loaded.cards[track];
        EXPECT_EQ(b.enabled, a.enabled);
        EXPECT_EQ(b.enterKey, a.enterKey);
        // Only the used part of each side is compared; what lies in the slots beyond the count
        // does not matter.
        EXPECT_EQ(std::vector<KeyValue>(b.UsedPrefix().begin(), b.UsedPrefix().end()),
                  std::vector<KeyValue>(a.UsedPrefix().begin(), a.UsedPrefix().end()));
        EXPECT_EQ(std::vector<KeyValue>(b.UsedSuffix().begin(), b.UsedSuffix().end()),
                  std::vector<KeyValue>(a.UsedSuffix().begin(), a.UsedSuffix().end()));
    }
    EXPECT_EQ(loaded.voice.repeat, 1);
    // The config held 1 in all three voice fields before the read, so this 0 is the one that
    // proves the record was applied.
    EXPECT_EQ(loaded.voice.sound, 0);
    EXPECT_EQ(loaded.voice.mode, 1);
    // Records the model does not use keep what they held.
    for (int key = 0; key < kKeyRecordCount; ++key) {
        if (!profile.IsUsedRecord(key)) {
            // 3 is the count DirtyConfig put there.
            EXPECT_EQ(loaded.keys[key].layers[0].count, 3) << key;
        }
    }
    // Read into a fresh configuration and written again, the text is the same.
    KeyConfig fresh = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    ParseConfigText(text, profile, fresh);
    // EXPECT_TRUE on the comparison keeps a failure from printing two complete files.
    EXPECT_TRUE(FormatConfigText(fresh, profile, "USER.dat", FixedTime) == text);
}

INSTANTIATE_TEST_SUITE_P(AllModels, ConfigTextRoundTrip, ::testing::ValuesIn(kAllModels),
                         [](const ::testing::TestParamInfo<Model>& param) {
                             return std::string(ProfileFor(param.param).modelName);
                         });

TEST(ConfigTextRoundTripOrder, CallbackSeesEachKeyStoredAndCardsNotYetApplied) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    const KeyConfig original = BusyConfig(tallow);
    KeyConfig loaded = DirtyConfig();
    ParseConfigText(FormatConfigText(original, tallow, "a.dat", FixedTime), tallow, loaded, [&](int key) {
        // The key's record is already in the config when the callback runs, so a caller may redraw
        // the key from it.
        EXPECT_EQ(loaded.keys[key].layerKey, original.keys[key].layerKey);
        EXPECT_EQ(loaded.cards[0].prefixCount, 5); // tracks and voice are applied after the keys
    });
    EXPECT_EQ(loaded.cards[0].prefixCount, 10);
}

// A negative flag reads as 1 with its record kept, and stays 1 from then on.
TEST(ConfigTextRoundTripFlags, NegativeFlagsComeBackAsOne) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    KeyConfig original = BusyConfig(tallow);
    // Set directly in the struct, to get flags into the text that a normal save would not hold.
    original.cards[1].enabled = -1;
    original.cards[2].enterKey = -5;
    original.voice = VoiceSet{-1, 0, -2};
    KeyConfig loaded = KeyConfig::StartUp(tallow.recordCount, tallow.layerCount);
    ParseConfigText(FormatConfigText(original, tallow, "a.dat", FixedTime), tallow, loaded);
    EXPECT_EQ(loaded.cards[1].enabled, 1);
    EXPECT_EQ(loaded.cards[2].enterKey, 1);
    // The suffix is still there, so the record was read and not skipped as it is for flags above
    // 1.
    EXPECT_EQ(loaded.cards[2].suffixCount, 3);
    EXPECT_EQ(loaded.voice.repeat, 1);
    EXPECT_EQ(loaded.voice.mode, 1);
    const std::string text = FormatConfigText(loaded, tallow, "a.dat", FixedTime);
    EXPECT_EQ(test::RoundTripFault(text, tallow), "");
}

// A track switched off with its Enter ticked: the file keeps the tick through a convert, a save
// and a second open; the keyboard's image has mode 0 for it, with its prefix and suffix; read
// back from the keyboard the track has Enter off, and nothing else differs.
TEST(ConfigTextRoundTripDisabledTrack, FileKeepsTheEnterTickTheKeyboardDropsIt) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    // Only the middle record matters: track index 1, off, Enter ticked, prefix 9 and suffix 10,
    // which are 8 and 9 in the config.
    const std::string hand = kEndRecord + "<0 1 1 55 65 52 0 >\r\n<1 0 1 9 0 10 0 >\r\n<2 0 0 0 0 0 0 >\r\n";
    KeyConfig converted = KeyConfig::StartUp(tallow.recordCount, tallow.layerCount);
    ParseConfigText(hand, tallow, converted);
    const std::string saved = FormatConfigText(converted, tallow, "a.dat", FixedTime);
    // The short hand-written record is saved in the long layout, ten slots for each side, with its
    // Enter tick still 1.
    EXPECT_NE(saved.find("\r\n<1 0 1 9 0 0 0 0 0 0 0 0 0 10 0 0 0 0 0 0 0 0 0 >\r\n"), std::string::npos);

    KeyConfig reopened = KeyConfig::StartUp(tallow.recordCount, tallow.layerCount);
    ParseConfigText(saved, tallow, reopened);
    EXPECT_EQ(reopened.cards[1].enabled, 0);
    EXPECT_EQ(reopened.cards[1].enterKey, 1);
    EXPECT_EQ(FormatConfigText(reopened, tallow, "a.dat", FixedTime), saved);

    const DeviceImage image = PackDeviceImage(reopened, tallow);
    // Block 505 of 64 bytes holds this track. After the mode come a count of 1 and ten prefix
    // slots, then a count of 1 and the suffix. The values are 9 and 10, numbered as in the file.
    const std::vector<std::uint8_t> track2(image.begin() + 505 * 64, image.begin() + 505 * 64 + 17);
    EXPECT_EQ(track2, (std::vector<std::uint8_t>{0xf9, 2, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 10, 0}));

    KeyConfig readBack = KeyConfig::StartUp(tallow.recordCount, tallow.layerCount);
    // Turns the image written into the one a read would return and unpacks it over a start-up
    // config, so nothing can carry over from the config that was packed.
    UnpackDeviceImage(ReadImageFromWriteImage(image), tallow, readBack);
    EXPECT_EQ(readBack.cards[1].enabled, 0);
    EXPECT_EQ(readBack.cards[1].enterKey, 0);
    // The message counts tracks from 1, so track 2 is cards[1].
    EXPECT_EQ(test::ConfigDifference(reopened, readBack, tallow), "card track 2: enabled or Enter differ");
    // KeyboardHolds gives the config with the expected loss already applied. No difference from it
    // means the Enter tick was the only thing lost.
    EXPECT_EQ(test::ConfigDifference(test::KeyboardHolds(reopened), readBack, tallow), "");
}

// Small hand edits that once read as one configuration and came back from a save, or from the
// keyboard, as another. ConfigTextReaderTest shows how each now reads.
struct HandEdit {
    const char* label;
    std::string text;
};

void PrintTo(const HandEdit& edit, std::ostream* out) {
    *out << edit.label;
}

class ConfigTextRoundTripHandEdits : public ::testing::TestWithParam<HandEdit> {};

// Every edit runs on every model, including those that lack the key or layer it names, since
// ignored records must survive a round trip as well.
TEST_P(ConfigTextRoundTripHandEdits, ReadSavedAndWrittenToTheKeyboardStayTheSame) {
    for (Model model : kAllModels) {
        EXPECT_EQ(test::RoundTripFault(GetParam().text, ProfileFor(model)), "") << ProfileFor(model).modelName;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Found, ConfigTextRoundTripHandEdits,
    ::testing::Values(HandEdit{"LayerValueAfterADroppedValue", "<1 1 0 112 5 >\r\n"},
                      HandEdit{"LayerValueAfterSeveralDroppedValues", "<2 3 -4 300 0 108 >\r\n"},
                      HandEdit{"LockPositionLayerValueAfterADroppedValue", "<80 2 0 109 >\r\n"},
                      HandEdit{"SequenceThenLayerKeyOnAnotherLayer", "<1 1 5 6 >\r\n<1 2 110 >\r\n"},
                      HandEdit{"LayerKeyThenSequenceOnAnotherLayer", "<1 2 110 >\r\n<1 1 5 6 >\r\n"},
                      HandEdit{"NegativeCardFlags", kEndRecord + "<0 -1 1 5 6 7 8 >\r\n<2 1 -1 9 0 10 0 >\r\n"},
                      HandEdit{"NegativeVoiceFlags", kEndRecord + kEndRecord + "<1 -1 1 0 >\r\n"},
                      HandEdit{"DisabledTrackWithEnter", kEndRecord + "<1 0 1 9 0 10 0 >\r\n"}),
    [](const ::testing::TestParamInfo<HandEdit>& param) { return std::string(param.param.label); });

} // namespace
} // namespace kit
