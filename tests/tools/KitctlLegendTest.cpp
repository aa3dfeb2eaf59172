// legend as a command: its arguments and its errors.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kit::test {
namespace {

// Supplies one Quill configuration as input; the Quill has four layers, which the layer limits
// below rely on.
class KitctlLegendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ModelProfile& profile = ProfileFor(Model::Quill);
        WriteBytes(input_, SavedFileBytes(SampleConfig(profile), profile, "in.dat"));
    }

    TempFolder folder_;
    const std::string input_ = folder_.File("in.dat");
};

// An SVG file holds one sheet, so --all-layers puts the layer number before the extension:
// sheet.svg becomes sheet-layer1.svg to sheet-layer4.svg. The cell size is searched for as plain
// text inside each file, which also proves that the file was written.
TEST_F(KitctlLegendTest, WritesEveryLayerOfTheModelAsOneFileEachForSvg) {
    const ProgramResult result =
        RunKitctl({"--model", "quill", "legend", input_, folder_.File("sheet.svg"), "--all-layers", "--cell-mm", "12"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (int layer = 1; layer <= 4; ++layer) {
        EXPECT_NE(ReadBytes(folder_.File("sheet-layer" + std::to_string(layer) + ".svg")).find("12 mm cells"),
                  std::string::npos)
            << layer;
    }
    // One past the last layer, to catch a loop that uses a fixed or larger count.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("sheet-layer5.svg"))) << "the Quill has four layers";
}

// Each row breaks one rule: for the Quill, layer 5 is beyond its four, 2 mm is below the lower
// limit of 5, and 30 mm is above its largest cell of 20.
TEST_F(KitctlLegendTest, BadArgumentsAreUsageErrorsAndWriteNothing) {
    const struct {
        const char* name;
        // The arguments with placeholders, since the table cannot know the temporary folder when
        // it is written. The loop below replaces them with real paths.
        std::vector<std::string> extra;
    } cases[] = {
        {"unknown extension", {"legend", "IN", "OUT.jpg"}},
        {"layer beyond the model", {"legend", "IN", "OUT.pdf", "--layer", "5"}},
        {"layer and all layers", {"legend", "IN", "OUT.pdf", "--layer", "2", "--all-layers"}},
        {"cell too small", {"legend", "IN", "OUT.pdf", "--cell-mm", "2"}},
        {"cells too large for A4", {"legend", "IN", "OUT.pdf", "--cell-mm", "30"}},
        {"unknown language", {"legend", "IN", "OUT.pdf", "--language", "fr"}},
        {"missing input", {"legend", "MISSING", "OUT.pdf"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--model", "quill"};
        for (const std::string& arg : c.extra) {
            // IN and MISSING must match exactly, while OUT matches as a prefix so that the
            // extension is kept: OUT.jpg becomes a file of that name in the folder. Options and
            // their values pass through unchanged.
            args.push_back(arg == "IN"                ? input_
                           : arg == "MISSING"         ? folder_.File("missing.dat")
                           : arg.rfind("OUT", 0) == 0 ? folder_.File(arg)
                                                      : arg);
        }
        const ProgramResult result = RunKitctl(args);
        EXPECT_EQ(result.exitCode, 2) << c.name << ": " << result.err;
        EXPECT_EQ(result.ErrLines().size(), 1u) << c.name << ": " << result.err;
    }
    // One check after the loop is enough for the rows that name OUT.pdf, because a file written by
    // any of them would still be there.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("OUT.pdf")));
}

// Qt's raster engine hands parts of a large fill to its thread pool and waits for them: in a
// process that can start no thread (a process limit, too little memory) kitctl once waited for
// ever. It now says it lacks the resources, exits 2 and writes nothing. A PDF, drawn without
// threads, is still written: only a lost thread ends the command.
TEST_F(KitctlLegendTest, NoThreadToPaintWithIsAResourceErrorNotAHang) {
    std::vector<std::string> environment{"LD_PRELOAD=" KIT_NO_THREADS_SHIM};
#if defined(__SANITIZE_ADDRESS__)
    environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0"); // the shim comes before its runtime
#endif
    const ProgramOptions noThreads{.timeoutSeconds = 30, .environment = environment};
    const std::string png = folder_.File("sheet.png");
    const ProgramResult failed = RunKitctl({"--model", "quill", "legend", input_, png}, noThreads);
    EXPECT_EQ(failed.signal, 0) << "the command hung";
    EXPECT_EQ(failed.exitCode, 2) << failed.err;
    ASSERT_EQ(failed.ErrLines().size(), 1u) << failed.err;
    EXPECT_EQ(failed.ErrLines()[0].rfind("kitctl: not enough memory or processes to finish the command", 0), 0u)
        << failed.err;
    EXPECT_FALSE(std::filesystem::exists(png));

    const ProgramResult pdf = RunKitctl({"--model", "quill", "legend", input_, folder_.File("sheet.pdf")}, noThreads);
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_EQ(ReadBytes(folder_.File("sheet.pdf")).rfind("%PDF", 0), 0u);
}

// The help once said 5 to 40 for every model, and the Tallow refused 17. Each model takes up to
// the largest cell whose sheet fits on A4; the help lists them and the error names the model's.
TEST(KitctlLegendCellTest, TheHelpAndTheErrorSayEachModelsLargestCell) {
    const ProgramResult help = RunKitctl({"legend", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("from 5 up to the largest whose sheet fits on an A4 page: Brindle 16.8, Sorrel 16.5, "
                            "Tallow 16.5, Quill 20"),
              std::string::npos)
        << help.out;
    // A plain search for the digits, so any "40" in this help text fails the test, even as part of
    // a longer number.
    EXPECT_EQ(help.out.find("40"), std::string::npos) << help.out;

    TempFolder folder;
    // "largest" must be accepted and "tooLarge" refused. Most pairs are 0.1 mm apart and so pin
    // the limit closely. They are strings because the same spelling is passed as an argument and
    // looked for in the output.
    const struct {
        Model model;
        const char* name;
        const char* largest;
        const char* tooLarge;
    } cases[] = {
        {Model::Brindle, "brindle", "16.8", "16.9"},
        {Model::Sorrel, "sorrel", "16.5", "16.6"},
        {Model::Tallow, "tallow", "16.5", "17"},
        {Model::Quill, "quill", "20", "20.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelProfile& profile = ProfileFor(c.model);
        const std::string input = folder.File(std::string(c.name) + ".dat");
        WriteBytes(input, SavedFileBytes(SampleConfig(profile), profile, "in.dat"));
        const std::string sheet = folder.File(std::string(c.name) + ".svg");

        // The size at the limit must work and appear in the sheet as given, for example "16.8 mm
        // cells", not rounded.
        const ProgramResult fits = RunKitctl({"--model", c.name, "legend", input, sheet, "--cell-mm", c.largest});
        EXPECT_EQ(fits.exitCode, 0) << fits.err;
        EXPECT_NE(ReadBytes(sheet).find(std::string(c.largest) + " mm cells"), std::string::npos);

        const ProgramResult refused = RunKitctl({"--model", c.name, "legend", input, sheet, "--cell-mm", c.tooLarge});
        EXPECT_EQ(refused.exitCode, 2);
        // The limit in the message depends on the model, and the name comes from its profile, not
        // from the lower-case argument in the table. The exact comparison also covers the line
        // end, so nothing else may be printed.
        EXPECT_EQ(refused.err, "kitctl: --cell-mm must be 5 to " + std::string(c.largest) + " mm for the " +
                                   std::string(profile.modelName) + " (larger cells do not fit on an A4 page)\n");
    }
}

} // namespace
} // namespace kit::test
