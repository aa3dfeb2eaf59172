#include "file/ConfigText.h"

#include "support/ConfigRoundTrip.h"
#include "support/FileBytes.h"
#include "support/SampleConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kit {
namespace {

// One-digit parts make the padding visible. The golden file contains this moment, so the two have
// to change together.
LocalTime ExampleTime() {
    return {2016, 7, 28, 9, 5, 3};
}

std::string ReadFixture(const std::string& name) {
    return test::ReadBytes(std::string(KIT_TEST_DATA_DIR) + "/" + name);
}

// Expects "\r\n" after the last line as well. For "a\r\nb\r\n" start goes 0, 3, 6 and stops at the
// size, giving two lines and no empty third.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The worked example: written at its moment it is the golden file byte for byte, and the golden
// file read (into any configuration) and written again is itself.
TEST(ConfigTextWriterTest, WorkedExampleMatchesTheGoldenFileByteForByte) {
    const ModelProfile& brindle = ProfileFor(Model::Brindle);
    KeyConfig config = KeyConfig::StartUp(brindle.recordCount, brindle.layerCount);
    config.SetKeySequence(0, 0, std::vector<KeyValue>{42, 59});
    config.SetLayerKey(1, 2, brindle.layerCount);
    config.cards[1] = CardTrack{};
    config.cards[2] = CardTrack{};
    config.voice = VoiceSet{1, 1, 0};
    const std::string bytes = ConfigFileBytes(FormatConfigText(config, brindle, "USER.dat", ExampleTime));
    const std::string golden = ReadFixture("brindle_example.dat");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(bytes, golden);
    EXPECT_EQ(TextUpToNull(bytes).size(), bytes.size() - 1);

    KeyConfig read = KeyConfig::StartUp(brindle.recordCount, brindle.layerCount);
    test::FillSample(read, brindle);
    std::vector<ParseIssue> issues;
    ParseConfigText(TextUpToNull(golden), brindle, read, {}, &issues);
    EXPECT_TRUE(issues.empty());
    EXPECT_EQ(test::ConfigDifference(read, config, brindle), "");
    EXPECT_EQ(ConfigFileBytes(FormatConfigText(read, brindle, "USER.dat", ExampleTime)), golden);
}

TEST(ConfigTextWriterTest, DatePadsMonthDayWithZerosAndTimeWithSpaces) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    // A three-digit year shows that the year is filled with a space to four places, and minute 0
    // comes out as " 0".
    const auto clock = [] { return LocalTime{987, 12, 1, 23, 0, 59}; };
    const std::string text = FormatConfigText(KeyConfig::StartUp(84, 6), tallow, "k.dat", clock);
    EXPECT_EQ(LinesOf(text)[4], "* @date\t\t\t\t 987-12-01 23: 0:59");
    EXPECT_EQ(LinesOf(text)[1], "* @file\t\t\t\tk.dat");
}

// A file name is any bytes but '/' and 0x00; the "* @file" line must stay one line of valid
// text and must not add a record that the reader would load.
TEST(ConfigTextWriterTest, FileLineStaysOneLineOfTextWhateverTheName) {
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain", "USER.dat", "USER.dat"},
        {"UTF-8 kept", "\xe9\x94\xae\xe7\x9b\x98 caf\xc3\xa9.dat", "\xe9\x94\xae\xe7\x9b\x98 caf\xc3\xa9.dat"},
        {"line breaks", "a\nb\r\nc.dat", "a?b??c.dat"},
        {"tab and other controls", "a\tb\x01\x7f.dat", "a?b??.dat"},
        {"not UTF-8", "caf\xe9 \xc3.dat", "caf? ?.dat"},
        {"overlong and surrogate", "\xc0\xaf\xed\xa0\x80.dat", "?????.dat"},
        {"C1 control", "a\xc2\x85.dat", "a??.dat"},
        {"record brackets", "x<1 1 109 >.dat", "x?1 1 109 ?.dat"},
    };
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    const KeyConfig empty = KeyConfig::StartUp(tallow.recordCount, tallow.layerCount);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = FormatConfigText(empty, tallow, c.name, ExampleTime);
        const std::vector<std::string> lines = LinesOf(text);
        ASSERT_EQ(lines.size(), 533u);
        EXPECT_EQ(lines[1], "* @file\t\t\t\t" + c.shown);
        KeyConfig loaded = KeyConfig::StartUp(tallow.recordCount, tallow.layerCount);
        ParseConfigText(text, tallow, loaded);
        // Had the brackets survived, "<1 1 109 >" would make record 0 a key for layer 2.
        EXPECT_EQ(loaded.keys[0].layerKey, 0); // nothing read from the name
    }
}

TEST(ConfigTextWriterTest, LayerKeyIsWrittenOnEveryLayerOfTheModel) {
    for (Model model : kAllModels) {
        const ModelProfile& profile = ProfileFor(model);
        KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        config.SetKeySequence(8, 0, std::vector<KeyValue>{1, 2}); // hidden by the layer key
        config.SetLayerKey(8, 2, profile.layerCount);
        const std::vector<std::string> lines = LinesOf(FormatConfigText(config, profile, "x.dat", ExampleTime));
        // Records count from 1 in the text, so index 8 is written as 9. Its layers stand on
        // consecutive lines, followed by the next key, which is what the offsets from first rely
        // on.
        const auto first = std::find(lines.begin(), lines.end(), "<9 1 109 >");
        ASSERT_NE(first, lines.end());
        for (int layer = 1; layer <= profile.layerCount; ++layer) {
            EXPECT_EQ(*(first + layer - 1), "<9 " + std::to_string(layer) + " 109 >");
        }
        EXPECT_EQ(*(first + profile.layerCount), "<10 1 >");
        EXPECT_EQ(lines.size(), model == Model::Quill ? 357u : 533u);
    }
}

TEST(ConfigTextWriterTest, CardSidesWriteTenSlotsAtMost) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.cards[2].prefixCount = 12; // more than a side holds: only ten are written
    for (int i = 0; i < 12; ++i) {
        config.cards[2].prefix[i] = i;
    }
    config.cards[2].suffixCount = 0;
    const std::vector<std::string> lines =
        LinesOf(FormatConfigText(config, ProfileFor(Model::Tallow), "x.dat", ExampleTime));
    // After track, enabled and Enter come ten prefix slots and ten suffix slots. Values are
    // written one higher than stored, 0 to 9 as 1 to 10, which leaves 0 to mark an empty slot.
    EXPECT_EQ(lines[522], "<2 1 1 1 2 3 4 5 6 7 8 9 10 0 0 0 0 0 0 0 0 0 0 >");
}

// The card dialog keeps the Enter tick of a track it turns off, and so does the file: the
// user who switches the track on again finds the tick where it was.
TEST(ConfigTextWriterTest, DisabledTrackIsWrittenWithItsEnter) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.cards[1].enabled = 0;
    config.cards[2].enabled = 0;
    config.cards[2].enterKey = 0;
    const std::vector<std::string> lines =
        LinesOf(FormatConfigText(config, ProfileFor(Model::Tallow), "x.dat", ExampleTime));
    EXPECT_EQ(lines[520], "<0 1 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >");
    EXPECT_EQ(lines[521], "<1 0 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >");
    EXPECT_EQ(lines[522], "<2 0 0 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >");
}

} // namespace
} // namespace kit
