// The shop's labels on the legend sheets, through kitctl: which labels file legend uses, what it
// says about labels it skips or cuts, and the labels command's listing and starting file.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace kit::test {
namespace {

// The texts of an SVG's <text> elements, in order.
std::vector<std::string> SvgTexts(const std::string& svg) {
    // Matches elements that hold plain text only, and returns it as it stands in the file, with
    // entities left undecoded. Being static, the expression is compiled once.
    static const std::regex kTextElement(R"(<text[^>]*>([^<]*)</text>)");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kTextElement); it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1].str());
    }
    return texts;
}

// Compares whole elements, so "Till" is not found in the footer's "till.dat"; Contains, below,
// searches for a part of one string.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The shared sample on the Tallow, saved as till.dat: key 1 sends LShift a 1 ' on layer 1 and
// Caps a \ on layer 3, key 2 switches to layer 3, lock position 2 sends a delay on layer 2.
class KitctlLabelsTest : public ::testing::Test {
protected:
    // Writes no labels file, so each test starts without one and adds what it needs.
    void SetUp() override {
        const ModelProfile& profile = ProfileFor(Model::Tallow);
        WriteBytes(config_, SavedFileBytes(SampleConfig(profile), profile, "till.dat"));
    }

    ProgramResult Kitctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--model", "tallow"});
        return RunKitctl(args);
    }

    // The texts of layer 1's sheet drawn with these extra arguments.
    std::vector<std::string> Sheet(const std::vector<std::string>& extra = {}) const {
        // Each call draws to the same sheet_, replacing the sheet before it.
        std::vector<std::string> args{"legend", config_, sheet_};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramResult result = Kitctl(args);
        // EXPECT and not ASSERT, which can be used only in functions that return void.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return SvgTexts(ReadBytes(sheet_));
    }

    TempFolder folder_;
    const std::string config_ = folder_.File("till.dat");
    // Same folder and stem as config_, with the extension .labels. This is the name legend looks
    // for when no option says otherwise, so merely creating the file changes what a sheet shows.
    const std::string beside_ = folder_.File("till.labels");
    const std::string sheet_ = folder_.File("sheet.svg");
};

// Both labels files exist through all three cases, so only the options decide which is used. A
// named file replaces the one beside the configuration and is not merged with it: with
// other.labels, key 1 shows LShift again and not Till.
TEST_F(KitctlLabelsTest, LegendTakesTheLabelsBesideTheFileOrThoseNamedOrNone) {
    // The file itself holds a backslash and an n, which legend turns into a line break; the sheet
    // then has "Till" and "Open" as separate texts.
    WriteBytes(beside_, "key 12 layer 1 = Coffee\nkey 1 layer 1 = Till\\nOpen\n");
    const std::string other = folder_.File("other.labels");
    WriteBytes(other, "key 12 layer 1 = Tea\n");
    const struct {
        const char* name;
        std::vector<std::string> extra;
        std::vector<const char*> shown;
        // Names from the labels file that is not in use, or the key's own names where a label
        // should have replaced them.
        std::vector<const char*> notShown;
    } cases[] = {
        {"beside", {}, {"Coffee", "Till", "Open", "L3", "till.dat · till.labels · 14 mm cells"}, {"LShift"}},
        {"named", {"--labels", other}, {"Tea", "LShift", "till.dat · other.labels · 14 mm cells"}, {"Coffee"}},
        {"none", {"--no-labels"}, {"LShift", "L3", "till.dat · 14 mm cells"}, {"Coffee", "Tea", "Till"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> texts = Sheet(c.extra);
        for (const char* text : c.shown) {
            EXPECT_TRUE(Has(texts, text)) << text;
        }
        for (const char* text : c.notShown) {
            EXPECT_FALSE(Has(texts, text)) << text;
        }
    }
}

// A labels file that was asked for must be usable: the command ends with one line and draws
// nothing, and does not go on without labels.
TEST_F(KitctlLabelsTest, ALabelsFileThatCannotBeReadEndsTheCommand) {
    std::filesystem::create_directory(folder_.File("folder.labels"));
    const struct {
        const char* name;
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {"missing", {"--labels", folder_.File("missing.labels")}, "cannot read"},
        {"a folder", {"--labels", folder_.File("folder.labels")}, "cannot read"},
        {"both", {"--labels", beside_, "--no-labels"}, "excludes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"legend", config_, sheet_};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProgramResult result = Kitctl(args);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        // Holds for each case because none may create the sheet; one drawn by an earlier case
        // would be noticed here too.
        EXPECT_FALSE(std::filesystem::exists(sheet_));
    }
    // A folder where the labels file would stand beside the configuration is not passed over.
    std::filesystem::create_directory(beside_);
    // No option names the labels file here. Only a missing one may be ignored; something that is
    // there but cannot be read is an error.
    EXPECT_EQ(Kitctl({"legend", config_, sheet_}).exitCode, 2);
}

// Neither problem stops the command: the sheet is written, the exit code is 0 and stderr has one
// line for the skipped line, one for all cut labels together and one for the written file.
TEST_F(KitctlLabelsTest, SkippedLinesAndCutLabelsAreNamedOnStderr) {
    WriteBytes(beside_, "key 12 layer 1 = Coffee\n"
                        "key 79 layer 1 = Nowhere\n"
                        "key 3 layer 1 = " +
                            std::string(120, 'W') + "\nlock position 2 = " + std::string(120, 'M') + "\n");
    const ProgramResult result = Kitctl({"legend", config_, folder_.File("sheet.pdf"), "--all-layers"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = result.ErrLines();
    // Fatal, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 3u) << result.err;
    EXPECT_EQ(lines[0], "kitctl: " + beside_ + ":2:1: the Tallow has no key 79: the line is skipped");
    // The label for lock position 2 names no layer and so applies to all six, each of which is
    // listed; key 3 is labelled on layer 1 alone and appears once.
    EXPECT_EQ(lines[1], "kitctl: labels cut with '…' to fit their cells at 4 pt: key 3 layer 1, lock position 2 "
                        "layer 1, lock position 2 layer 2, lock position 2 layer 3, lock position 2 layer 4, lock "
                        "position 2 layer 5, lock position 2 layer 6 (shorten them, break them with \\n or take "
                        "larger cells)");
    EXPECT_EQ(lines[2], "kitctl: written " + folder_.File("sheet.pdf"));
}

// An entry is listed if it has a label or sends something. Key 12 sends nothing but has a label,
// and key 1 layer 1 has no label but sends keys; key 3 has neither and is left out.
TEST_F(KitctlLabelsTest, LabelsListsEachKeyAndLayerWithItsLabelAndWhatItSends) {
    WriteBytes(beside_, "key 12 layer 1 = Coffee\nkey 1 layer 3 = Till\\nOpen\nkey 2 = Next\n");
    const ProgramResult result = Kitctl({"labels", config_});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The whole listing is compared, so its order counts as well: keys by number, layers within a
    // key, then lock positions. The label of key 2 names no layer and is spread over six lines.
    EXPECT_EQ(result.out, "Labels from '" + beside_ +
                              "':\n"
                              "key 1 layer 1: no label (sends LShift + A + ! + \")\n"
                              "key 1 layer 3: \"Till\\nOpen\" (sends Caps + A + \\)\n"
                              "key 2 layer 1: \"Next\" (layer key L3)\n"
                              "key 2 layer 2: \"Next\" (layer key L3)\n"
                              "key 2 layer 3: \"Next\" (layer key L3)\n"
                              "key 2 layer 4: \"Next\" (layer key L3)\n"
                              "key 2 layer 5: \"Next\" (layer key L3)\n"
                              "key 2 layer 6: \"Next\" (layer key L3)\n"
                              "key 12 layer 1: \"Coffee\" (sends nothing)\n"
                              "lock position 2 layer 2: no label (sends Delay0.5s)\n");
}

// The starting file names every key as the sheet did without it, so that a shop changes only
// the keys it wants to; the labels it had are kept.
TEST_F(KitctlLabelsTest, TheStartingFilePrintsTheSheetAsTheNamesDidAndKeepsTheLabels) {
    // Has to be drawn before the labels file is written, since legend would use that file from
    // then on.
    const std::vector<std::string> unlabelled = Sheet();
    const ProgramResult written = Kitctl({"labels", config_, "--write", beside_});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    const std::string starting = ReadBytes(beside_);
    // Key 2 does the same on each layer and gets a single line without one. The backslash that key
    // 1 sends on layer 3 is doubled in the file, because a single one begins an escape such as \n.
    EXPECT_TRUE(Contains(starting, "\nkey 1 layer 1 = LShift\\nA\\n!\\n\"\nkey 1 layer 3 = Caps\\nA\\n\\\\\n"
                                   "key 2 = L3\nlock position 2 layer 2 = Delay0.5s\n"))
        << starting;
    std::vector<std::string> labelled = Sheet();
    // Checked first so that back() and the comparison below deal with sheets of equal length.
    ASSERT_EQ(labelled.size(), unlabelled.size());
    EXPECT_EQ(labelled.back(), "till.dat · till.labels · 14 mm cells");
    // The last text is the footer, which now names till.labels. It is evened out after its own
    // check, so that all the other texts can be compared at once.
    labelled.back() = unlabelled.back();
    EXPECT_EQ(labelled, unlabelled);

    // Stands for a file edited by hand: one more label, with a comment behind it.
    WriteBytes(beside_, starting + "key 12 layer 1 = Coffee # hot\n");
    // Without --force an existing file is refused, and the comment shows that its contents were
    // not touched.
    const ProgramResult refused = Kitctl({"labels", config_, "--write", beside_});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(Contains(refused.err, "exists: --force replaces it")) << refused.err;
    EXPECT_TRUE(Contains(ReadBytes(beside_), "# hot")) << "left as it was";

    const ProgramResult replaced = Kitctl({"labels", config_, "--write", beside_, "--force"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    // With --force the file is generated anew. The label is carried over, but the line now ends
    // right after Coffee: the comment behind it is not kept.
    EXPECT_TRUE(Contains(ReadBytes(beside_), "\nkey 12 layer 1 = Coffee\n"));
}

} // namespace
} // namespace kit::test
