/*
 * Feeds short configuration texts to ParseConfigText and checks both the KeyConfig it leaves
 * behind and the issues it reports. One table drives a parameterised test in which each text is
 * read over a config already filled with other values, so that resets show as well as stored
 * records. A second table compares only the line and column of the issues, across the kinds of
 * line end and very long lines. Key, layer and value numbers start at 1 in the texts and at 0 in
 * the config; card tracks start at 0 in both.
 */
#include "file/ConfigText.h"
#include "support/ConfigValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {
namespace {

using test::Values;

using test::PrefixOf;
using test::SuffixOf;
using test::Used;

// Something for the reader to overwrite: every record and layer filled, custom tracks, voice on.
KeyConfig FilledConfig() {
    KeyConfig config;
    for (KeyRecord& record : config.keys) {
        for (LayerSequence& layer : record.layers) {
            // Count 2 is the mark the cases look for later: a layer the reader resets comes back
            // with 0, and one it must leave alone still has 2.
            layer.count = 2;
            layer.values[0] = 10;
            layer.values[1] = 11;
        }
    }
    for (CardTrack& track : config.cards) {
        track = CardTrack{};
        // One prefix value, where a default track has two, so a track the reader failed to reset
        // is noticed.
        track.prefixCount = 1;
    }
    config.voice = VoiceSet{1, 1, 1};
    return config;
}

// What a text without a usable record must give. Records and layers outside the profile are left
// out of the check, because the reader does not touch them.
void ExpectDefaultsEverywhere(const KeyConfig& c, const ModelProfile& profile) {
    for (int key : profile.UsedRecords()) {
        EXPECT_EQ(c.keys[key].layerKey, 0) << key;
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            EXPECT_EQ(c.keys[key].layers[layer].count, 0) << key << "/" << layer;
        }
    }
    for (const CardTrack& track : c.cards) {
        EXPECT_EQ(track.enabled, 1);
        EXPECT_EQ(track.enterKey, 1);
        // In a file these are 55, 65 and 52, as the ShortCardLayout case writes them.
        EXPECT_EQ(PrefixOf(track), (Values{54, 64}));
        EXPECT_EQ(SuffixOf(track), (Values{51}));
    }
    // With flags of 0 or 1 the sum is 0 only when all three are off.
    EXPECT_EQ(c.voice.repeat + c.voice.sound + c.voice.mode, 0);
}

// One row of the reader table. The check runs twice per row, after a read with an issue list and
// after one without, so it must depend on nothing but the config it is given.
struct ReaderCase {
    const char* label;
    Model model;
    std::string text;
    std::function<void(const KeyConfig&)> check;
    std::vector<std::string> issues; // each expected reason contains this text, in this order
};

// Ends the current section: one of these in front leads to the card records, two lead to the voice
// record.
const std::string kEnd = "<255 >\r\n";
// A heading in angle brackets, which the reader therefore takes for a record.
// CardHeadingIsARecordButNoIssue shows what that does to track 0.
const std::string kCardHeading = "<Track Enable Enter Prefix  Sulfix >\r\n";

std::vector<ReaderCase> ReaderCases() {
    // The [&] lambdas below run after this function has returned. They stay valid because this is
    // a reference to a profile that outlives the call; a local copy would dangle.
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    return {
        {"EmptyText", Model::Tallow, "", [&](const KeyConfig& c) { ExpectDefaultsEverywhere(c, tallow); }, {}},
        {"Utf16CutAtFirstNull",
         Model::Tallow,
         std::string(TextUpToNull(std::string("\xFF\xFE<\0001\0 ", 7))),
         [&](const KeyConfig& c) { ExpectDefaultsEverywhere(c, tallow); },
         {"'<' without a closing '>'"}},
        {"MarkersEndSections",
         Model::Tallow,
         "<1 1 5 >\r\nEND OF KEY FILE\r\n<0 1 0 1 0 2 0 >\r\nEND OF CARD FILE\r\n<1 1 0 1 >\r\n",
         [](const KeyConfig& c) {
             // The marker lines alone move the reader on, with no 255 record. Card record "0 1 0 1
             // 0 2 0" is track 0, on, Enter off, prefix slots 1 and 0, suffix slots 2 and 0, which
             // leaves prefix {0} and suffix {1}.
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{4}));
             EXPECT_EQ(c.cards[0].enterKey, 0);
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{0}));
             EXPECT_EQ(SuffixOf(c.cards[0]), (Values{1}));
             EXPECT_EQ(c.voice.repeat, 1);
             EXPECT_EQ(c.voice.mode, 1);
         },
         {}},
        {"RecordAndMarkerEndTwoSections",
         Model::Tallow,
         "<1 1 5 >\r\n" + kEnd + "END OF KEY FILE\r\n<0 1 0 1 0 2 0 >\r\n" + kEnd + "<1 1 0 1 >\r\n",
         [](const KeyConfig& c) {
             // The 255 record ends the keys and the marker after it ends the cards as well. The
             // card line is then read as a voice record, so track 0 keeps its default Enter, and
             // the real voice line comes after the last section.
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{4}));
             EXPECT_EQ(c.cards[0].enterKey, 1);
             EXPECT_EQ(c.voice.repeat, 0);
         },
         {"voice record starts with 0", "after the end of the voice section"}},
        {"MarkerRightAfterBracketIsNotRecognised",
         Model::Tallow,
         "<1 1 5 >END OF KEY FILE<2 1 6 >\r\n" + kEnd + "<0 0 0 1 2 3 4 >\r\n",
         [](const KeyConfig& c) {
             // The marker text follows a '>' on the same line, so the key section goes on: key 2
             // is still stored, and only the 255 record leads to the cards.
             EXPECT_EQ(Used(c.keys[1].layers[0]), (Values{5}));
             EXPECT_EQ(c.cards[0].enabled, 0);
         },
         {}},
        {"ShortCardLayout",
         Model::Tallow,
         kEnd + "<1 1 0 55 65 52 0 >\r\n",
         [](const KeyConfig& c) {
             // With four values after the flags, the first two are the prefix and the last two the
             // suffix. The closing 0 is an unused slot and raises no issue.
             EXPECT_EQ(c.cards[1].enabled, 1);
             EXPECT_EQ(c.cards[1].enterKey, 0);
             EXPECT_EQ(PrefixOf(c.cards[1]), (Values{54, 64}));
             EXPECT_EQ(SuffixOf(c.cards[1]), (Values{51}));
         },
         {}},
        {"LastNumberNeedsASpace",
         Model::Tallow,
         "<3 1 12 13>\r\n<4 1 12  13 >",
         [](const KeyConfig& c) {
             // A number counts only with a space right after it, so "13>" is lost. In the second
             // record the double space stops the reading before 13. Both keys keep just 12, stored
             // as 11.
             EXPECT_EQ(Used(c.keys[2].layers[0]), (Values{11}));
             EXPECT_EQ(Used(c.keys[3].layers[0]), (Values{11}));
         },
         {"ignored: \"13\"", "ignored: \" 13 \""}},
        {"VoiceWithFiveNumbersIgnored",
         Model::Tallow,
         kEnd + kEnd + "<1 1 1 0 1 >\r\n",
         [](const KeyConfig& c) { EXPECT_EQ(c.voice.repeat, 0); },
         {"voice record needs 4 numbers, has 5"}},
        {"EndRecordWithMoreNumbers",
         Model::Tallow,
         "<255 4 5 >\r\n<0 0 1 5 6 7 8 >",
         [](const KeyConfig& c) {
             // A first number of 255 ends the section whatever follows it, so 4 and 5 are not
             // stored and the next record is already a card.
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{4, 5}));
         },
         {}},
        {"LayerKeyOnOneLayerEmptiesTheOthers",
         Model::Tallow,
         "<6 3 9 >\r\n<5 2 110 7 >\r\n<5 1 2 >\r\n<5 1 3 4 >\r\n<6 1 111 >\r\n<6 2 0 >\r\n",
         [](const KeyConfig& c) {
             // 110 on layer 2 makes key 5 switch to layer 3, and its later sequences on layer 1
             // are refused. Key 6 goes the other way: it has a sequence on layer 3 until 111 makes
             // it a layer key and empties that layer. Its last record holds only a dropped 0, so
             // the layer key stays.
             EXPECT_EQ(c.keys[4].layerKey, 3);
             EXPECT_EQ(c.keys[4].layers[0].count, 0);
             EXPECT_EQ(c.keys[5].layerKey, 4);
             EXPECT_EQ(c.keys[5].layers[2].count, 0);
         },
         {"numbers after the layer-key value", "key 5 is a layer key: its sequence on layer 1 is ignored",
          "key 5 is a layer key: its sequence on layer 1 is ignored",
          "key 6 becomes a layer key: its sequences are dropped", "value 0 is outside"}},
        {"FirstCatalogueValueDecidesALayerKey",
         Model::Tallow,
         "<1 1 0 112 5 >\r\n<2 1 -4 300 108 >\r\n<80 2 0 109 >\r\n<3 1 0 5 112 >\r\n",
         [](const KeyConfig& c) {
             // Numbers outside the catalogue are dropped before the first value is looked at: "0
             // 112 5" therefore starts with 112, which is layer 5. In "0 5 112" the first value
             // left is the ordinary 5, so key 3 gets a sequence.
             EXPECT_EQ(c.keys[0].layerKey, 5);
             EXPECT_EQ(c.keys[0].layers[0].count, 0);
             EXPECT_EQ(c.keys[1].layerKey, 1);
             EXPECT_EQ(c.keys[79].layerKey, 2); // lock position 2
             EXPECT_EQ(c.keys[2].layerKey, 0);
             EXPECT_EQ(Used(c.keys[2].layers[0]), (Values{4, 111})); // a layer value further on stays
         },
         {"value 0 is outside", "numbers after the layer-key value", "value -4 is outside", "value 300 is outside",
          "value 0 is outside", "value 0 is outside"}},
        {"QuillIgnoresKeysAndLayersItLacks",
         Model::Quill,
         "<83 1 5 >\r\n<1 5 5 >\r\n<2 6 113 >\r\n<51 1 5 >\r\n<82 1 5 >\r\n<51 1 >\r\n",
         [](const KeyConfig& c) {
             // Count 2 comes from FilledConfig and shows that the record was not applied.
             EXPECT_EQ(c.keys[0].layers[4].count, 2); // not applied: kept
             // A layer value makes the key a layer key even when it stands on a layer this model
             // does not use, and no issue is raised.
             EXPECT_EQ(c.keys[1].layerKey, 6);
             // Key 51 has two records but only one issue: the one without values is passed over
             // quietly.
             EXPECT_EQ(c.keys[50].layers[0].count, 2);
             EXPECT_EQ(Used(c.keys[81].layers[0]), (Values{4})); // lock position 3
             EXPECT_EQ(c.keys[82].layers[0].count, 2);
         },
         {"key number 83 is outside 1..82", "layer 5 is not used by this model", "key 51 is not used"}},
        {"UnterminatedRecordIsNotRead",
         Model::Tallow,
         "<1 1 5 >\r\n<2 1 6 7 ",
         [](const KeyConfig& c) {
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{4}));
             // Key 2 has no complete record, so it gets the default empty sequence instead of the
             // two values it held before.
             EXPECT_EQ(c.keys[1].layers[0].count, 0);
         },
         {"'<' without a closing '>'"}},
        {"MoreThan64NumbersAnd54Values",
         Model::Tallow,
         [] {
             // 72 numbers in all: key, layer and the values 1 to 70. The limit of 64 leaves 62
             // values, and the sequence limit then keeps 54 of those, so both issues appear.
             std::string text = "<1 1 ";
             for (int i = 0; i < 70; ++i) {
                 text += std::to_string(i + 1) + " ";
             }
             return text + ">";
         }(),
         [](const KeyConfig& c) {
             // The count must hold before slot 53 is read. That slot is the 54th value, 54 in the
             // text and 53 here.
             ASSERT_EQ(c.keys[0].layers[0].count, 54);
             EXPECT_EQ(c.keys[0].layers[0].values[53], 53);
         },
         {"more than 64 numbers", "more than 54 values: kept the first 54"}},
        {"ValuesOutsideTheCatalogueDropped",
         Model::Tallow,
         "<1 1 5 200 0 -3 114 115 99999999999 >\r\n",
         [](const KeyConfig& c) {
             // 114 is the last number of the catalogue and 115 the first beyond it. The
             // eleven-digit number is held at the largest 32-bit int, as its issue text shows.
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{4, 113}));
         },
         {"value 200 is outside", "value 0 is outside", "value -3 is outside", "value 115 is outside",
          "value 2147483647 is outside"}},
        {"CardValuesOutsideTheCatalogueDropped",
         Model::Tallow,
         kEnd + "<0 1 1 300 5 0 0 0 0 0 0 0 0 -1 0 0 0 0 0 0 0 0 0 >",
         [](const KeyConfig& c) {
             // Twenty values split into ten for each side. Dropping 300 lets 5 move into the first
             // prefix slot, and dropping -1 leaves the suffix empty.
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{4}));
             EXPECT_EQ(SuffixOf(c.cards[0]), Values{});
         },
         {"value 300 is outside", "value -1 is outside"}},
        {"CardWithFiveNumbers",
         Model::Tallow,
         kEnd + "<2 0 1 5 6 >",
         [](const KeyConfig& c) {
             // Two values fit neither the short layout of four nor the long one of twenty. The
             // record is still used: its values go to the prefix, the suffix stays empty and an
             // issue is reported.
             EXPECT_EQ(c.cards[2].enabled, 0);
             EXPECT_EQ(PrefixOf(c.cards[2]), (Values{4, 5}));
             EXPECT_EQ(SuffixOf(c.cards[2]), Values{});
         },
         {"card record has 5 numbers"}},
        {"CardGapsCloseUp",
         Model::Tallow,
         kEnd + "<0 1 1 0 5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 6 7 >",
         [](const KeyConfig& c) {
             // A 0 in front of a value is a gap, closed up and reported once per side here. The
             // zeros after 5 only fill the rest of the prefix and are not reported.
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{4}));
             EXPECT_EQ(SuffixOf(c.cards[0]), (Values{5, 6}));
         },
         {"empty prefix slot", "empty suffix slot"}},
        {"NegativeFlagsReadAsOne",
         Model::Tallow,
         kEnd + "<0 -1 1 5 6 7 8 >\r\n<2 1 -7 9 0 10 0 >\r\n" + kEnd + "<1 -1 0 -3 >",
         [](const KeyConfig& c) {
             // A negative flag becomes 1 and the rest of the record is still read, as the prefix
             // and suffix show.
             EXPECT_EQ(c.cards[0].enabled, 1);
             EXPECT_EQ(c.cards[0].enterKey, 1);
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{4, 5}));
             EXPECT_EQ(SuffixOf(c.cards[0]), (Values{6, 7}));
             EXPECT_EQ(c.cards[2].enterKey, 1);
             EXPECT_EQ(PrefixOf(c.cards[2]), (Values{8}));
             EXPECT_EQ(c.voice.repeat, 1);
             EXPECT_EQ(c.voice.sound, 0);
             EXPECT_EQ(c.voice.mode, 1);
         },
         {"card enable -1 is negative: read as 1", "card Enter -7 is negative: read as 1", "repeat -1 is negative",
          "sound mode -3 is negative"}},
        // The file keeps what the card dialog shows: a track that is off keeps its Enter tick.
        {"DisabledTrackKeepsItsEnter",
         Model::Tallow,
         kEnd + "<1 0 1 9 0 10 0 >\r\n<2 0 -1 0 0 0 0 >\r\n",
         [](const KeyConfig& c) {
             EXPECT_EQ(c.cards[1].enabled, 0);
             EXPECT_EQ(c.cards[1].enterKey, 1);
             EXPECT_EQ(PrefixOf(c.cards[1]), (Values{8}));
             EXPECT_EQ(c.cards[2].enabled, 0);
             EXPECT_EQ(c.cards[2].enterKey, 1);
         },
         {"card Enter -1 is negative: read as 1"}},
        {"FlagsAboveOneAreSkipped",
         Model::Tallow,
         kEnd + "<0 2 1 5 6 7 8 >\r\n" + kEnd + "<1 1 2 0 >",
         [](const KeyConfig& c) {
             // Unlike a negative flag, a 2 makes the reader skip the whole record, so track 0 and
             // the voice settings are left at their defaults.
             EXPECT_EQ(c.cards[0].enabled, 1);
             EXPECT_EQ(c.voice.sound, 0);
         },
         {"card enable and Enter must be at most 1", "voice settings must be at most 1"}},
        {"CardHeadingIsARecordButNoIssue",
         Model::Tallow,
         kEnd + kCardHeading,
         [](const KeyConfig& c) {
             // The heading is taken as a record for track 0 that switches it off and empties it,
             // replacing the defaults. A real record for track 0 has to come after it to have the
             // last word.
             EXPECT_EQ(c.cards[0].enabled, 0);
             EXPECT_EQ(c.cards[0].enterKey, 0);
             EXPECT_EQ(c.cards[0].prefixCount + c.cards[0].suffixCount, 0);
         },
         {}},
        {"LaterRecordReplacesEarlier",
         Model::Tallow,
         "<1 1 5 6 >\r\n<1 1 7 >\r\n" + kEnd + "<1 1 1 1 5 6 7 >\r\n<1 0 0 0 0 0 0 >",
         [](const KeyConfig& c) {
             // The second record replaces the sequence and does not add to it: {6}, not {4, 5, 6}.
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{6}));
             EXPECT_EQ(c.cards[1].enabled, 0);
             EXPECT_EQ(c.cards[1].prefixCount, 0);
         },
         {}},
        {"StrayBracketsAndJunk",
         Model::Tallow,
         "junk > more 12 > <> < >\r\n  <1 9 5 >\r\n<1 1 5 >",
         [](const KeyConfig& c) { EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{4})); },
         {"'>' without '<'", "'>' without '<'", "empty record", "no number followed by a space",
          "layer 9 is outside 1..6"}},
        {"TextBeforeALastBracketIsARecord",
         Model::Tallow,
         "<1 1 5 >\r\n2 1 6 >\r\n",
         [](const KeyConfig& c) { EXPECT_EQ(Used(c.keys[1].layers[0]), (Values{5})); },
         {}},
    };
}

// GoogleTest finds this through the argument's namespace and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.label;
}

class ConfigTextReaderCases : public ::testing::TestWithParam<ReaderCase> {};

// Reads the row's text twice over a filled config, with and without an issue list, and runs the
// same check on both results.
TEST_P(ConfigTextReaderCases, ReadsAsDecided) {
    const ReaderCase& c = GetParam();
    KeyConfig config = FilledConfig();
    std::vector<ParseIssue> issues;
    // The empty braces stand for the callback that is told about each key, which these cases do
    // not need.
    ParseConfigText(c.text, ProfileFor(c.model), config, {}, &issues);
    c.check(config);
    // The sizes must match before the loop below indexes both lists. The lambda that lists the
    // issues found runs only when this fails.
    ASSERT_EQ(issues.size(), c.issues.size()) << [&] {
        std::string all;
        for (const ParseIssue& issue : issues) {
            all += std::to_string(issue.line) + ":" + std::to_string(issue.column) + " " + issue.reason + "\n";
        }
        return all;
    }();
    for (std::size_t i = 0; i < issues.size(); ++i) {
        EXPECT_NE(issues[i].reason.find(c.issues[i]), std::string::npos) << issues[i].reason;
    }
    // Without an issue list the configuration is read the same way.
    KeyConfig quiet = FilledConfig();
    ParseConfigText(c.text, ProfileFor(c.model), quiet);
    c.check(quiet);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ConfigTextReaderCases, ::testing::ValuesIn(ReaderCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& param) {
                             // GoogleTest needs labels that are unique and made of letters, digits
                             // and underscores.
                             return std::string(param.param.label);
                         });

// Lines and columns count from 1, blank lines count, and a tab is one column: the record after the
// tab is at column 2.
TEST(ConfigTextReaderTest, IssuesPointAtTheRecordLineAndColumn) {
    KeyConfig config;
    std::vector<ParseIssue> issues;
    ParseConfigText("<1 1 5 >\r\n\r\n  <90 1 5 >\r\n\t<1 7 >", ProfileFor(Model::Tallow), config, {}, &issues);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].line, 3);
    EXPECT_EQ(issues[0].column, 3);
    EXPECT_EQ(issues[0].reason, "key number 90 is outside 1..84: skipped");
    EXPECT_EQ(issues[1].line, 4);
    EXPECT_EQ(issues[1].column, 2);
}

using Location = std::pair<int, int>; // line, column

std::vector<Location> IssueLocations(std::string_view text) {
    KeyConfig config;
    std::vector<ParseIssue> issues;
    ParseConfigText(text, ProfileFor(Model::Tallow), config, {}, &issues);
    std::vector<Location> locations;
    for (const ParseIssue& issue : issues) {
        locations.emplace_back(issue.line, issue.column);
    }
    return locations;
}

// Every issue on a line of n '>' (each an empty record), columns 1..n.
std::vector<Location> OneLineOfCloses(int line, int n) {
    // Each '>' has no '<' before it, so it gives one issue at its own column.
    std::vector<Location> locations;
    for (int column = 1; column <= n; ++column) {
        locations.emplace_back(line, column);
    }
    return locations;
}

struct LocationCase {
    const char* label;
    std::string text;
    std::vector<Location> expected;
};

std::vector<LocationCase> LocationCases() {
    std::vector<LocationCase> cases;
    // The same lines with each kind of line end: LF, CR LF and a lone CR all end a line.
    for (const auto& [label, end] : {std::pair{"LF", "\n"}, {"CrLf", "\r\n"}, {"CrOnly", "\r"}}) {
        // A std::string is needed here, because two plain character pointers cannot be joined with
        // +.
        const std::string e = end;
        cases.push_back({label,
                         "<1 1 5 >" + e + e + "  <90 1 5 >" + e + "\t<1 7 >" + e + "<1 1 0 0 >" + e + "<1 1 5",
                         {{3, 3}, {4, 2}, {5, 1}, {5, 1}, {6, 1}}});
    }
    // CR LF is one line end; LF CR is two; a CR just before the record is the end of its line.
    cases.push_back({"MixedEnds", "\r\n\n\r<90 1 5 >\n\r\n\r<1 7 >", {{4, 1}, {7, 1}}});
    // 70,000 issues on one line, then one on the next: the column has to start again at 1 after
    // the line end.
    const std::string longLine(70000, '>');
    std::vector<Location> longThenShort = OneLineOfCloses(1, 70000);
    longThenShort.emplace_back(2, 3);
    cases.push_back({"LongLineOfIssuesThenNextLine", longLine + "\r\n  <90 1 5 >", longThenShort});
    cases.push_back({"IssuesAfterLongQuietLines",
                     std::string(70000, ' ') + "<90 1 5 >\r" + std::string(70000, ' ') + "\n<1 7 >",
                     {{1, 70001}, {3, 1}}});
    return cases;
}

void PrintTo(const LocationCase& c, std::ostream* out) {
    *out << c.label;
}

class ConfigTextIssueLocations : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ConfigTextIssueLocations, NameTheRecordsLineAndColumn) {
    const LocationCase& c = GetParam();
    // Comparing whole lists also checks the number of issues and their order.
    EXPECT_EQ(IssueLocations(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(LineEndsAndLongLines, ConfigTextIssueLocations, ::testing::ValuesIn(LocationCases()),
                         [](const ::testing::TestParamInfo<LocationCase>& param) {
                             return std::string(param.param.label);
                         });

// Key 6 is missing on this model. Its record without values passes in silence, the one with a
// value is reported, and neither changes the stored slot.
TEST(ConfigTextReaderTest, BrindleKeysItLacksAreIgnoredQuietlyWhenEmpty) {
    const ModelProfile& brindle = ProfileFor(Model::Brindle);
    KeyConfig config = FilledConfig();
    std::vector<ParseIssue> issues;
    ParseConfigText("<6 1 >\r\n<6 2 5 >\r\n<7 1 5 >", brindle, config, {}, &issues);
    EXPECT_EQ(config.keys[5].layers[1].count, 2); // slot 5 does not exist: kept
    EXPECT_EQ(Used(config.keys[6].layers[0]), (Values{4}));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].reason, "key 6 is not used by this model: ignored");
}

} // namespace
} // namespace kit
