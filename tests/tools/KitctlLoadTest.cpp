// What each kitctl command loads: the file commands no Qt at all (they start like a small native
// tool), the keyboard commands the device library's QtCore and hidapi, legend QtGui, none of them
// window code. Seen twice: in kitctl's own links (ldd) and in what the dynamic loader reports
// while each command runs (LD_DEBUG=files), which also sees the modules kitctl opens itself.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kit::test {
namespace {

bool Mentions(const std::string& text, const std::string& library) {
    return text.find(library) != std::string::npos;
}

TEST(KitctlLoadTest, KitctlItselfLinksNoQt) {
    const ProgramResult ldd = RunProgram("ldd", {KitctlPath()});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
    EXPECT_FALSE(Mentions(ldd.out, "libQt6")) << ldd.out;
    EXPECT_FALSE(Mentions(ldd.out, "hidapi")) << ldd.out;
}

// The loader's own report of every shared object it maps, for one run.
class LoaderReport {
public:
    LoaderReport() { ::setenv("LD_DEBUG", "files", 1); }
    ~LoaderReport() { ::unsetenv("LD_DEBUG"); }
    LoaderReport(const LoaderReport&) = delete;
    LoaderReport& operator=(const LoaderReport&) = delete;
};

TEST(KitctlLoadTest, EachCommandLoadsOnlyWhatItUses) {
    const PrivateRuntime runtime; // no emulated keyboard of a test running alongside
    const TempFolder folder;
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    const std::string in = folder.File("in.dat");
    WriteBytes(in, SavedFileBytes(SampleConfig(profile), profile, "in.dat"));
    const std::string image = folder.File("in.bin");

    const std::vector<std::string> none;
    const std::vector<std::string> keyboard{"kitctl-keyboard.so", "libQt6Core", "libhidapi"};
    const std::vector<std::string> noKeyboard{"kitctl-keyboard.so", "libhidapi"};
    const std::vector<std::string> legend{"kitctl-legend.so", "libQt6Gui", "libQt6Svg"};
    const std::vector<std::string> noLegend{"kitctl-legend.so", "libQt6Gui", "libQt6Svg"};
    const std::vector<std::string> anyQt{"libQt6", "kitctl-", "libhidapi"};
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> loads;
        std::vector<std::string> never;
    } cases[] = {
        {{"show", in}, 0, none, anyQt},
        {{"check", in}, 0, none, anyQt},
        {{"convert", in, folder.File("out.dat")}, 0, none, anyQt},
        {{"pack", in, image}, 0, none, anyQt},
        {{"unpack", image, folder.File("back.dat")}, 0, none, anyQt},
        {{"diff", in, in}, 0, none, anyQt},
        {{"show", folder.File("missing.dat")}, 2, none, anyQt},
        {{"devices"}, 3, keyboard, noLegend},
        {{"read", folder.File("read.dat")}, 3, keyboard, noLegend},
        {{"write", in}, 3, keyboard, noLegend},
        {{"diff", in, "@"}, 3, keyboard, noLegend},
        {{"legend", in, folder.File("sheet.svg")}, 0, legend, noKeyboard},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--model", "tallow"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
        ProgramResult result;
        {
            const LoaderReport report;
            result = RunKitctl(args);
        }
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        for (const std::string& library : c.loads) {
            EXPECT_TRUE(Mentions(result.err, library)) << library;
        }
        for (const std::string& library : c.never) {
            EXPECT_FALSE(Mentions(result.err, library)) << library;
        }
        EXPECT_FALSE(Mentions(result.err, "libQt6Widgets"));
    }
}

} // namespace
} // namespace kit::test
