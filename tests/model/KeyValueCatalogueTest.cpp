/*
 * Checks the names given to key values 0 to 113 and the three functions that turn values or string
 * numbers into text. A catalogue, chosen by string set, holds a plain and a shifted name for each
 * value. ShiftCapsWalk and JoinedNames read a sequence from left to right and let earlier
 * modifiers decide which name a later value gets, while CatalogueString looks up a single name by
 * number. The English and Chinese sets hold the same names, except that values 91 to 106 swap the
 * plain and the shifted one.
 */
#include "model/KeyValueCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

using Names = std::vector<std::string>;

// One sequence and the names expected for it, one name for each value and in the same order. The
// label becomes the end of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct WalkCase {
    const char* label;
    StringSet set;
    std::vector<KeyValue> values;
    Names names;
};

class ShiftCapsWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ShiftCapsWalkTest, NamesEachValue) {
    const WalkCase& c = GetParam();
    EXPECT_EQ(ShiftCapsWalk(KeyValueCatalogue::ForStringSet(c.set), c.values), c.names);
}

// Shift acts as a toggle, not as a key held for one value: in {54, 42, 54, 59} the first 54 turns
// it on and 42 becomes A, the second turns it off and 59 becomes b. Caps reverses the case of
// letters only, so Shift and Caps together give a again, and a digit after Caps stays 1. The
// modifiers are named in the result too, and a value outside the catalogue yields an empty name
// but keeps its place.
INSTANTIATE_TEST_SUITE_P(
    NamingRule, ShiftCapsWalkTest,
    ::testing::Values(WalkCase{"ShiftLetter", StringSet::English, {54, 42}, {"LShift", "A"}},
                      WalkCase{"CapsLetter", StringSet::English, {41, 42}, {"Caps", "A"}},
                      WalkCase{"ShiftCapsCancel", StringSet::English, {54, 41, 42}, {"LShift", "Caps", "a"}},
                      WalkCase{"ShiftDigit", StringSet::English, {54, 14}, {"LShift", "!"}},
                      WalkCase{"CapsDigit", StringSet::English, {41, 14}, {"Caps", "1"}},
                      WalkCase{"ShiftToggles", StringSet::English, {54, 42, 54, 59}, {"LShift", "A", "LShift", "b"}},
                      WalkCase{"RShiftPadEnglish", StringSet::English, {65, 93}, {"RShift", "num_7"}},
                      WalkCase{"RShiftPadChinese", StringSet::Chinese, {65, 93}, {"RShift", "n_7"}},
                      WalkCase{"PadUnshiftedChinese", StringSet::Chinese, {106}, {"num_Enter"}},
                      WalkCase{"Delay", StringSet::English, {54, 113}, {"LShift", "Delay0.5s"}},
                      WalkCase{"Punctuation",
                               StringSet::English,
                               {13, 40, 52, 54, 13, 40, 52},
                               {"`", "\\", "'", "LShift", "~", "|", "\""}},
                      WalkCase{"OutsideCatalogue", StringSet::English, {114, -1}, {"", ""}}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.label); });

TEST(KeyValueCatalogueTest, TablesHoldEveryValue) {
    const KeyValueCatalogue english = KeyValueCatalogue::ForStringSet(StringSet::English);
    const KeyValueCatalogue chinese = KeyValueCatalogue::ForStringSet(StringSet::Chinese);
    struct Row {
        KeyValue value;
        const char* name;
        const char* shifted;
    };
    // A shifted name can differ even where the key types no other character: 26 is BkSp and
    // BackSp, 91 is n_/ and num_/.
    const Row rows[] = {{0, "Esc", "Esc"},
                        {12, "F12", "F12"},
                        {26, "BkSp", "BackSp"},
                        {41, "Caps", "Caps"},
                        {53, "Enter", "Enter"},
                        {61, "m", "M"},
                        {64, "/", "?"},
                        {77, "PrtSc", "PrtSc"},
                        {90, "Num", "Num"},
                        {91, "n_/", "num_/"},
                        {107, "L1", "L1"},
                        {112, "L6", "L6"},
                        {113, "Delay0.5s", "Delay0.5s"}};
    for (const Row& row : rows) {
        EXPECT_EQ(english.keyNames[row.value], row.name) << row.value;
        EXPECT_EQ(english.shiftedKeyNames[row.value], row.shifted) << row.value;
    }
    for (int value = 0; value < kKeyValueCount; ++value) {
        // An empty name is the answer for values outside the catalogue, so none inside may have
        // one.
        EXPECT_FALSE(english.keyNames[value].empty()) << value;
        // For example, 93 is n_7 plain and num_7 shifted in English, and the other way round in
        // Chinese.
        const bool swapped = value >= 91 && value <= 106;
        EXPECT_EQ(chinese.keyNames[value], swapped ? english.shiftedKeyNames[value] : english.keyNames[value]);
        EXPECT_EQ(chinese.shiftedKeyNames[value], swapped ? english.keyNames[value] : english.shiftedKeyNames[value]);
        // Letters, and only letters, have a capital as shifted name.
        const std::string& shifted = english.shiftedKeyNames[value];
        // The length check keeps names such as Esc or F12, which also start with a capital, from
        // counting as letters.
        const bool capital = shifted.size() == 1 && shifted[0] >= 'A' && shifted[0] <= 'Z';
        EXPECT_EQ(capital, IsLetterValue(value)) << value;
    }
}

TEST(KeyValueCatalogueTest, NumberedStringsComeFromTheSameTable) {
    // The number is 1000 plus the value for a plain name and 2000 plus the value for a shifted
    // one: 1013 is value 13 plain, 2052 is value 52 shifted.
    EXPECT_EQ(CatalogueString(1013, StringSet::English), "`");
    EXPECT_EQ(CatalogueString(2052, StringSet::English), "\"");
    EXPECT_EQ(CatalogueString(1093, StringSet::Chinese), "num_7");
    EXPECT_EQ(CatalogueString(2093, StringSet::Chinese), "n_7");
    EXPECT_EQ(CatalogueString(2113, StringSet::Chinese), "Delay0.5s");
    // Valid numbers run from 1000 to 1113 and from 2000 to 2113; four of these lie one step
    // outside a range, and -5 is negative.
    for (int id : {999, 1114, 1999, 2114, -5}) {
        EXPECT_EQ(CatalogueString(id, StringSet::English), "") << id;
    }
}

TEST(KeyValueCatalogueTest, JoinedNamesUsesTheSeparator) {
    const KeyValueCatalogue english = KeyValueCatalogue::ForStringSet(StringSet::English);
    // No second Shift follows, so the first still applies to 59 after 42.
    EXPECT_EQ(JoinedNames(english, std::vector<KeyValue>{54, 42, 59}, " + "), "LShift + A + B");
    EXPECT_EQ(JoinedNames(english, std::vector<KeyValue>{42, 59}, "\r\n"), "a\r\nb");
    EXPECT_EQ(JoinedNames(english, {}, " + "), "");
}

} // namespace
} // namespace kit
