// diff: small configuration pairs that differ in one place each, and the exit codes.
#include "ConfigDiff.h"
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kit::test {
namespace {

// One edit to the sample and the report it must give. The edit is made to the configuration in
// memory, before saving, so each case also passes through the file format.
struct DiffCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores. The test also picks the exit code by it: "Equal" expects 0, every other name 1.
    const char* name;
    std::function<void(KeyConfig&)> change; // applied to B, a copy of the sample
    const char* expectedText;               // diff's whole output; "" when equal
};

const std::array<KeyValue, 1> kB{59}; // "b"

// Indexes in the edits count from 0 and the report counts from 1: SetKeySequence(79, 3, kB) shows
// as Layer 4, and cards[0] as card track 1. Replacing a layer key with a sequence gives two lines,
// one for the lost layer key and one for the layer that now has content. An equal pair still
// prints a line.
const DiffCase kDiffCases[] = {
    {"Equal", [](KeyConfig&) {}, "no differences\n"},
    {"OneKey", [](KeyConfig& c) { c.SetKeySequence(0, 0, kB); },
     "key 1, Layer 1: LShift + A + ! + \" -> b\n1 difference\n"},
    {"NewKeyOnAnotherLayer", [](KeyConfig& c) { c.SetKeySequence(79, 3, kB); },
     "lock position 2, Layer 4: (none) -> b\n1 difference\n"},
    {"OneLayerKey", [](KeyConfig& c) { c.SetLayerKey(1, 2, 4); },
     "key 2, layer key: L3 (Layer 3) -> L2 (Layer 2)\n1 difference\n"},
    {"LayerKeyBecomesOrdinary", [](KeyConfig& c) { c.SetKeySequence(1, 1, kB); },
     "key 2, layer key: L3 (Layer 3) -> ordinary key\nkey 2, Layer 2: (none) -> b\n2 differences\n"},
    {"OneCardFlag", [](KeyConfig& c) { c.cards[0].enterKey = 0; }, "card track 1, Enter: on -> off\n1 difference\n"},
    // Two files keep the Enter tick of a track that is off, so they differ in it.
    {"EnterOfATrackThatIsOff", [](KeyConfig& c) { c.cards[1].enterKey = 1; },
     "card track 2, Enter: off -> on\n1 difference\n"},
    {"OneCardSide", [](KeyConfig& c) { c.SetCardSequence(2, 1, kB); },
     "card track 3, suffix: (none) -> b\n1 difference\n"},
    {"OneProperty", [](KeyConfig& c) { c.voice.mode = 0; },
     "sound mode: programmed keys only -> all keys\n1 difference\n"},
};

class KitctlDiffTest : public ::testing::TestWithParam<DiffCase> {};

// Compares the whole output, so an extra line fails as surely as a missing one, and so does a
// wrong count or plural in the last line.
TEST_P(KitctlDiffTest, ListsExactlyWhatDiffers) {
    const ModelProfile& profile = ProfileFor(Model::Quill);
    TempFolder folder;
    const KeyConfig a = SampleConfig(profile);
    KeyConfig b = a;
    GetParam().change(b);
    WriteBytes(folder.File("a.dat"), SavedFileBytes(a, profile, "a.dat"));
    WriteBytes(folder.File("b.dat"), SavedFileBytes(b, profile, "b.dat"));

    const ProgramResult result = RunKitctl({"--model", "quill", "diff", folder.File("a.dat"), folder.File("b.dat")});

    EXPECT_EQ(result.out, GetParam().expectedText);
    // The name is turned into a std::string because == on two const char* would compare addresses.
    // Exit code 1 means that differences were found, not that the run failed.
    EXPECT_EQ(result.exitCode, std::string(GetParam().name) == "Equal" ? 0 : 1) << result.err;
}

// The name function makes a failure read as Pairs/KitctlDiffTest.ListsExactlyWhatDiffers/OneKey
// rather than end in an index.
INSTANTIATE_TEST_SUITE_P(Pairs, KitctlDiffTest, ::testing::ValuesIn(kDiffCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Against a keyboard, only the Enter of a track that the file has off with Enter is a note;
// everything that writing the file would change stays a difference.
TEST(KitctlDiffNotesTest, OnlyTheEnterTickOfAFilesTrackThatIsOffIsANote) {
    struct Case {
        const char* name;
        CardTrack file;
        CardTrack keyboard;
        // Swaps the sides, to show that the rule follows the keyboard and not the position.
        bool keyboardIsA;
        // Neither side counts as a keyboard then, so nothing may become a note.
        bool twoFiles;
        // Places left in the list after the notes are taken out, in report order; a place belongs
        // in one of the two lists, not in both.
        std::vector<std::string> differences;
        std::vector<std::string> notes;
    };
    // The first two values are enabled and Enter. The rest is zero or empty in all four, so no
    // other place of the track can differ.
    const CardTrack offWithEnter{0, 1, 0, {}, 0, {}}, off{0, 0, 0, {}, 0, {}};
    const CardTrack onWithEnter{1, 1, 0, {}, 0, {}}, on{1, 0, 0, {}, 0, {}};
    // In "keyboard on without Enter" the file has 0, 1 and the keyboard 1, 0, so both places
    // differ: enabled stays a difference and Enter becomes a note. With the file at 0, 0 and the
    // keyboard at 1, 1 both stay differences, because the file's track has no Enter tick to
    // excuse.
    const Case cases[] = {
        {"file off with Enter, keyboard off", offWithEnter, off, false, false, {}, {"card track 1, Enter"}},
        {"the same, keyboard as A", offWithEnter, off, true, false, {}, {"card track 1, Enter"}},
        {"keyboard on without Enter",
         offWithEnter,
         on,
         false,
         false,
         {"card track 1, enabled"},
         {"card track 1, Enter"}},
        {"file off without Enter, keyboard on with",
         off,
         onWithEnter,
         false,
         false,
         {"card track 1, enabled", "card track 1, Enter"},
         {}},
        {"file on with Enter, keyboard off",
         onWithEnter,
         off,
         false,
         false,
         {"card track 1, enabled", "card track 1, Enter"},
         {}},
        {"two files", offWithEnter, off, false, true, {"card track 1, Enter"}, {}},
    };
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    const KeyValueCatalogue catalogue = KeyValueCatalogue::ForStringSet(StringSet::English);
    const auto places = [](const std::vector<ctl::ConfigDifference>& list) {
        std::vector<std::string> out;
        for (const ctl::ConfigDifference& d : list) {
            out.push_back(d.place);
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides start from one sample, so only track 1 can differ.
        KeyConfig file = SampleConfig(profile);
        KeyConfig keyboard = file;
        file.cards[0] = c.file;
        keyboard.cards[0] = c.keyboard;
        const KeyConfig& a = c.keyboardIsA ? keyboard : file;
        const KeyConfig& b = c.keyboardIsA ? file : keyboard;
        // Not const: the next call removes the notes from this list and returns them.
        std::vector<ctl::ConfigDifference> differences = ctl::DiffConfigs(a, b, profile, catalogue);
        // The last two arguments say whether A and whether B is the keyboard. The second case
        // passes true, false; the two-file case passes false for both.
        const auto notes = ctl::TakeWhatTheKeyboardCannotHold(differences, a, b, c.keyboardIsA && !c.twoFiles,
                                                              !c.keyboardIsA && !c.twoFiles);
        EXPECT_EQ(places(differences), c.differences);
        EXPECT_EQ(places(notes), c.notes);
    }
}

// Makes one key change and one property change, as their entries differ in shape: only the key has
// record, layer and the value lists. There record counts from 0 and layer from 1, so
// SetKeySequence(0, 0, kB) gives record 0, layer 1.
TEST(KitctlDiffJsonTest, NamesThePlaceAndBothSidesWithStoredValues) {
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    TempFolder folder;
    const KeyConfig a = SampleConfig(profile);
    KeyConfig b = a;
    b.SetKeySequence(0, 0, kB);
    b.voice.repeat = 0;
    WriteBytes(folder.File("a.dat"), SavedFileBytes(a, profile, "a.dat"));
    WriteBytes(folder.File("b.dat"), SavedFileBytes(b, profile, "b.dat"));

    const ProgramResult result =
        RunKitctl({"--model", "tallow", "diff", "--json", folder.File("a.dat"), folder.File("b.dat")});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string aPath = folder.File("a.dat");
    const std::string bPath = folder.File("b.dat");
    // The text is compared whole, so field order, indentation and the final newline count. The
    // paths are put in unescaped, which holds as long as the temporary folder's path has nothing
    // that JSON escapes.
    EXPECT_EQ(result.out, R"({
  "schema": 1,
  "model": "tallow",
  "a": ")" + aPath + R"(",
  "b": ")" + bPath + R"(",
  "equal": false,
  "differences": [
    {
      "section": "key",
      "place": "key 1, Layer 1",
      "field": "layer",
      "record": 0,
      "layer": 1,
      "a": "LShift + A + ! + \"",
      "b": "b",
      "aValues": [
        55,
        43,
        15,
        53
      ],
      "bValues": [
        60
      ]
    },
    {
      "section": "property",
      "place": "repeat",
      "field": "repeat",
      "a": "on",
      "b": "off"
    }
  ],
  "notes": []
}
)");
}

TEST(KitctlDiffJsonTest, OddFileNamesStayOneValidJsonString) {
    // Messages escape the name (\\, \t, \xNN), then JSON escapes those backslashes and the quote;
    // UTF-8 passes through.
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    TempFolder folder;
    // The name ends in three 3-byte UTF-8 characters and the byte 0xff, which is never valid in
    // UTF-8 and so must come out as an escape.
    const std::string a = folder.File("q\"uote\\back\tslash \xe7\xac\xac\xe4\xba\x8c\xe5\xb1\x82 \xff.dat");
    WriteBytes(a, SavedFileBytes(SampleConfig(profile), profile, "a.dat"));

    // The same file on both sides, so the names are the only thing under test and the exit code is
    // 0.
    const ProgramResult result = RunKitctl({"--model", "tallow", "diff", "--json", a, a});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // One backslash becomes two in the message and four in JSON; the tab becomes \t and then \\t;
    // the quote is escaped by JSON alone. The UTF-8 bytes stand in an ordinary literal because a
    // raw one would keep \xe7 as four characters.
    const std::string shown = folder.Path().string() + R"(/q\"uote\\\\back\\tslash )" +
                              "\xe7\xac\xac\xe4\xba\x8c\xe5\xb1\x82" + R"( \\xff.dat)";
    EXPECT_EQ(result.out, "{\n  \"schema\": 1,\n  \"model\": \"tallow\",\n  \"a\": \"" + shown + "\",\n  \"b\": \"" +
                              shown + "\",\n  \"equal\": true,\n  \"differences\": [],\n  \"notes\": []\n}\n");
}

// Calls the formatter directly, as a NUL could not come in through a file name or an argument.
TEST(KitctlDiffJsonTest, EscapesEveryControlCharacter) {
    ctl::ConfigDifference difference;
    difference.section = ctl::DiffSection::Property;
    difference.place = "a\"b\\c";
    difference.field = "sound";
    difference.a = "\r\n\t\b\f";
    // The length 11 is needed: without it the string would end before the NUL, after 7 characters.
    // It counts three control bytes, a space, "nul", the NUL and "end", and must change with the
    // text.
    difference.b = std::string("\x01\x1f\x7f nul\0end", 11);

    const std::string json = ctl::FormatDiffJson({difference}, "tallow", "a.dat", "b.dat");

    EXPECT_NE(json.find(R"("place": "a\"b\\c",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("a": "\r\n\t\b\f",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("b": "\u0001\u001f\u007f nul\u0000end")"), std::string::npos) << json;
}

// Formats a hand-made failure, so no keyboard is needed. An error object takes the place of equal,
// differences and notes, and its exitCode is the 4 given in the struct.
TEST(KitctlDiffJsonTest, AFailureSaysWhichSideFailedAndHow) {
    const ctl::DiffFailure failure{"b", "keyboardRead", "read failed: the keyboard did not answer", 4};
    EXPECT_EQ(ctl::FormatDiffFailureJson(failure, "tallow", "a.dat", "@"), R"({
  "schema": 1,
  "model": "tallow",
  "a": "a.dat",
  "b": "@",
  "error": {
    "side": "b",
    "kind": "keyboardRead",
    "message": "read failed: the keyboard did not answer",
    "exitCode": 4
  }
}
)");
}

// Only the second file is missing, so the error has to name side b. The JSON goes to stdout while
// stderr still gets exactly one line, and the exit code 2 sets this apart from the 1 for
// differences.
TEST(KitctlDiffErrorTest, WithJsonAnUnreadableFileIsAJsonErrorToo) {
    TempFolder folder;
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    WriteBytes(folder.File("a.dat"), SavedFileBytes(SampleConfig(profile), profile, "a.dat"));
    const std::string missing = folder.File("missing.dat");
    const ProgramResult result = RunKitctl({"--model", "tallow", "diff", "--json", folder.File("a.dat"), missing});
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_NE(result.out.find(R"("side": "b",)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(R"("kind": "file",)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(R"("exitCode": 2)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("cannot read '" + missing + "'"), std::string::npos) << result.out;
}

// Without --json stdout stays empty on failure, so a script cannot take an error for a report.
TEST(KitctlDiffErrorTest, AnUnreadableSideIsAUsageError) {
    TempFolder folder;
    const ProgramResult result =
        RunKitctl({"--model", "tallow", "diff", folder.File("missing.dat"), folder.File("missing2.dat")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.empty());
}

} // namespace
} // namespace kit::test
