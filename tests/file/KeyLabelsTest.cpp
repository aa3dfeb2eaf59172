// The labels file: what its lines mean, what the lenient reader skips and says, and the lines
// kitctl writes reading back as the same labels.
#include "file/KeyLabels.h"

#include "model/KeyConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

// Runs label text through the reader for a given keyboard model and checks its two results side by
// side: the labels kept and the issues reported. ReadFor gathers them into one Read, and LabelOf
// turns a lookup into a string, so that a missing label can be compared like a present one. The
// tests go from accepted line forms to rejected lines, repeated places and overlong labels, then
// through the writer and back, and end with the labels file's name. Lines count keys from 1 and
// lookups count records from 0, so key 12 is record 11.
struct Read {
    KeyLabels labels;
    std::vector<ParseIssue> issues;
};

Read ReadFor(Model model, std::string_view text) {
    Read read;
    // The callback adds to read.issues while the reader is still at work, so read must exist
    // before the call; the labels are assigned when it returns.
    read.labels =
        ReadKeyLabels(text, ProfileFor(model), [&](const ParseIssue& issue) { read.issues.push_back(issue); });
    return read;
}

// A null result of Find becomes "(none)", which keeps a place without a label apart from one whose
// label is the empty string.
std::string LabelOf(const KeyLabels& labels, int record, int layer) {
    const std::string* label = labels.Find(record, layer);
    return label != nullptr ? *label : "(none)";
}

TEST(KeyLabelsTest, ReadsEachFormOfLine) {
    const Read read = ReadFor(Model::Tallow, "\xef\xbb\xbf# the shop's till\n"
                                             "key 12 layer 1 = Coffee\r\n"
                                             "  KEY\t30  Layer 2=  Iced\\nTea   # two lines\r"
                                             "lock position 2 layer 1 = Manager\n"
                                             "lock 3 layer 6 = Off\n"
                                             "key 5 = Void\n"
                                             "key 5 layer 2 = Refund\n"
                                             "key 7 layer 1 =\n"
                                             "key 8 layer 1 = 50\\% \\# off \\\\ now\n"
                                             "key 9 layer 1 = 咖啡\n"
                                             "\n");
    EXPECT_EQ(LabelOf(read.labels, 11, 1), "Coffee");
    EXPECT_EQ(LabelOf(read.labels, 11, 2), "(none)");
    EXPECT_EQ(LabelOf(read.labels, 29, 2), "Iced\nTea");
    // Lock position n is record kFirstLockRecord + n - 1, and the word 'position' may be left out,
    // as in 'lock 3'.
    EXPECT_EQ(LabelOf(read.labels, kFirstLockRecord + 1, 1), "Manager");
    EXPECT_EQ(LabelOf(read.labels, kFirstLockRecord + 2, 6), "Off");
    EXPECT_EQ(LabelOf(read.labels, 4, 1), "Void") << "a label without a layer is every layer's";
    EXPECT_EQ(LabelOf(read.labels, 4, 2), "Refund") << "a layer's own label comes first";
    EXPECT_EQ(LabelOf(read.labels, 6, 1), "") << "an empty label is a blank cell, not no label";
    EXPECT_EQ(LabelOf(read.labels, 7, 1), "50\\% # off \\ now");
    EXPECT_EQ(LabelOf(read.labels, 8, 1), "咖啡");
    // One issue in all means that the empty label and the layer 2 label over key 5's general one
    // pass without a message. The assertion is fatal because the next lines index issues[0].
    ASSERT_EQ(read.issues.size(), 1u);
    EXPECT_EQ(read.issues[0].line, 9);
    EXPECT_NE(read.issues[0].reason.find("unknown escape '\\%'"), std::string::npos) << read.issues[0].reason;
}

TEST(KeyLabelsTest, SkipsWhatTheModelCannotTakeAndSaysWhy) {
    const struct {
        Model model;
        const char* line;
        const char* reason; // a part of the message
    } cases[] = {
        {Model::Tallow, "key 12 layer 1 Coffee", "write it as 'key 12 layer 1 = Coffee'"},
        {Model::Tallow, "key twelve layer 1 = Coffee", "write it as"},
        {Model::Tallow, "key 12 layer = Coffee", "write it as"},
        {Model::Tallow, "key 12 layer 1 extra = Coffee", "write it as"},
        {Model::Tallow, "button 12 layer 1 = Coffee", "write it as"},
        {Model::Tallow, "key 0 layer 1 = Coffee", "the Tallow has no key 0"},
        {Model::Tallow, "key 79 layer 1 = Coffee", "the Tallow has no key 79"},
        {Model::Sorrel, "key 37 layer 1 = Coffee", "the Sorrel has no key 37"},
        {Model::Brindle, "key 6 layer 1 = Coffee", "the Brindle has no key 6"},
        {Model::Quill, "key 51 layer 1 = Coffee", "the Quill has no key 51"},
        {Model::Quill, "lock 5 layer 1 = Coffee", "the Quill has no lock position 5 (it has 4)"},
        {Model::Tallow, "lock position 0 layer 1 = Coffee", "no lock position 0"},
        {Model::Quill, "key 12 layer 5 = Coffee", "the Quill has layers 1 to 4, not 5"},
        {Model::Tallow, "key 12 layer 0 = Coffee", "layers 1 to 6, not 0"},
        {Model::Tallow, "key 99999999999 layer 1 = Coffee", "write it as"},
        {Model::Tallow, "key 12 layer 1 = Caf\xe9", "not UTF-8"},
        {Model::Tallow, "key 12 layer 1 = \xed\xa0\x80", "not UTF-8"}, // a surrogate
        {Model::Tallow, "key 12 layer 1 = \xc0\xaf", "not UTF-8"},     // an overlong '/'
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Read read = ReadFor(c.model, std::string("key 1 layer 1 = Kept\n") + c.line + "\n");
        EXPECT_EQ(LabelOf(read.labels, 0, 1), "Kept") << "the other lines are still read";
        // The rejected line must leave no entry behind, not even under another key or layer.
        EXPECT_EQ(read.labels.Entries().size(), 1u);
        ASSERT_EQ(read.issues.size(), 1u);
        EXPECT_EQ(read.issues[0].line, 2);
        EXPECT_NE(read.issues[0].reason.find(c.reason), std::string::npos) << read.issues[0].reason;
    }
}

TEST(KeyLabelsTest, TheLaterOfTwoLinesForOnePlaceWins) {
    const Read read = ReadFor(Model::Tallow, "key 12 layer 1 = Tea\n# comment\nkey 12 layer 1 = Coffee\n");
    EXPECT_EQ(LabelOf(read.labels, 11, 1), "Coffee");
    ASSERT_EQ(read.issues.size(), 1u);
    EXPECT_EQ(read.issues[0].line, 3);
    EXPECT_EQ(read.issues[0].reason, "key 12 layer 1 is labelled on line 1 too: this line is used");
}

TEST(KeyLabelsTest, ALongLabelIsCutOnACharactersBoundaryAndEndsInNoSpace) {
    // This leaves one byte below the limit. The two bytes of 'é' do not fit and half of them would
    // not be UTF-8; a space would fit but would end the label. Both cases therefore keep just the
    // a's.
    const std::string a(kMaxLabelBytes - 1, 'a');
    const struct {
        const char* name;
        std::string label;
        std::string kept;
    } cases[] = {
        {"a two-byte character across the limit", a + "é and more", a},
        {"a space at the limit", a + " and more", a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadFor(Model::Tallow, "key 1 layer 1 = " + c.label + "\n");
        EXPECT_EQ(LabelOf(read.labels, 0, 1), c.kept);
        ASSERT_EQ(read.issues.size(), 1u);
        EXPECT_NE(read.issues[0].reason.find("cut"), std::string::npos);
    }
}

TEST(KeyLabelsTest, WrittenLinesReadBackAsTheSameLabels) {
    const struct {
        int record;
        int layer;
        std::string label;
    } cases[] = {
        {11, 1, "Coffee"},        {29, 2, "Iced\nTea"}, {0, 1, "C:\\till # 2"}, {kFirstLockRecord + 5, 6, "经理"},
        {4, kEveryLayer, "Void"},
    };
    std::string text;
    // KeyLabelLine returns a line without its end, so the line feed is added here.
    for (const auto& c : cases) {
        text += KeyLabelLine(c.record, c.layer, c.label) + "\n";
    }
    EXPECT_EQ(KeyLabelLine(29, 2, "Iced\nTea"), "key 30 layer 2 = Iced\\nTea");
    const Read read = ReadFor(Model::Tallow, text);
    // The backslash and '#' in "C:\till # 2" must be written escaped: a bare '#' would start a
    // comment, and a bare backslash would start an escape.
    EXPECT_TRUE(read.issues.empty()) << text;
    for (const auto& c : cases) {
        // A label for every layer is looked up through layer 3, which has no label of its own on
        // that key.
        EXPECT_EQ(LabelOf(read.labels, c.record, c.layer == kEveryLayer ? 3 : c.layer), c.label) << c.label;
    }
}

TEST(KeyLabelsTest, TheLabelsFileSitsBesideTheConfiguration) {
    EXPECT_EQ(LabelsFileBeside("shop/till.dat"), "shop/till.labels");
    EXPECT_EQ(LabelsFileBeside("till"), "till.labels");
    // The dot in the folder's name must not be taken for the start of the extension, and the
    // extension is replaced whatever its case.
    EXPECT_EQ(LabelsFileBeside("shop.v2/till.DAT"), "shop.v2/till.labels");
}

} // namespace
} // namespace kit
