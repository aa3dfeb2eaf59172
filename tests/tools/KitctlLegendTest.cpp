// legend as a command: its arguments, its errors, and that kitctl still links no window code.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kit::test {
namespace {

class KitctlLegendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ModelProfile& profile = ProfileFor(Model::Quill);
        WriteBytes(input_, SavedFileBytes(SampleConfig(profile), profile, "in.dat"));
    }

    TempFolder folder_;
    const std::string input_ = folder_.File("in.dat");
};

TEST_F(KitctlLegendTest, WritesEveryLayerOfTheModelAsOneFileEachForSvg) {
    const ProgramResult result =
        RunKitctl({"--model", "quill", "legend", input_, folder_.File("sheet.svg"), "--all-layers", "--cell-mm", "12"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (int layer = 1; layer <= 4; ++layer) {
        EXPECT_NE(ReadBytes(folder_.File("sheet-layer" + std::to_string(layer) + ".svg")).find("12 mm cells"),
                  std::string::npos)
            << layer;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.File("sheet-layer5.svg"))) << "the Quill has four layers";
}

TEST_F(KitctlLegendTest, BadArgumentsAreUsageErrorsAndWriteNothing) {
    const struct {
        const char* name;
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
            args.push_back(arg == "IN"                ? input_
                           : arg == "MISSING"         ? folder_.File("missing.dat")
                           : arg.rfind("OUT", 0) == 0 ? folder_.File(arg)
                                                      : arg);
        }
        const ProgramResult result = RunKitctl(args);
        EXPECT_EQ(result.exitCode, 2) << c.name << ": " << result.err;
        EXPECT_EQ(result.ErrLines().size(), 1u) << c.name << ": " << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.File("OUT.pdf")));
}

TEST(KitctlLinkTest, KitctlLinksNoWindowCode) {
    const ProgramResult ldd = RunProgram("ldd", {KitctlPath()});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
    const std::string& libraries = ldd.out;
    EXPECT_NE(libraries.find("libQt6Gui"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt6Widgets"), std::string::npos) << libraries;
}

} // namespace
} // namespace kit::test
