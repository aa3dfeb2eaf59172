// What kitctl loads: no Qt for any command. The file commands start like a small native tool;
// the keyboard commands reach keyboards through the device library, which needs no Qt, on
// plain threads; legend's QtGui is kitctl-legend's alone, a program kitctl runs. Seen in the
// dynamic loader's own report of every shared object it maps while a command runs.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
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

// The loader's own report of every shared object it maps, for one run.
class LoaderReport {
public:
    LoaderReport() { ::setenv("LD_DEBUG", "files", 1); }
    ~LoaderReport() { ::unsetenv("LD_DEBUG"); }
    LoaderReport(const LoaderReport&) = delete;
    LoaderReport& operator=(const LoaderReport&) = delete;
};

TEST(KitctlLoadTest, NoCommandLoadsQtButLegendsOwnProgram) {
    const PrivateRuntime runtime; // no emulated keyboard of a test running alongside
    const TempFolder folder;
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    const std::string in = folder.File("in.dat");
    WriteBytes(in, SavedFileBytes(SampleConfig(profile), profile, "in.dat"));
    const Kitemu keyboard("tallow", folder.File("state"));

    const struct {
        std::vector<std::string> args;
        bool qtGui; // drawn by kitctl-legend
    } cases[] = {
        {{"show", in}, false},
        {{"diff", in, in}, false},
        {{"labels", in}, false},
        {{"labels", in, "--write", folder.File("in.labels")}, false},
        {{"devices"}, false},
        {{"read", folder.File("read.dat")}, false},
        {{"write", "--all", in}, false},
        {{"diff", in, "@"}, false},
        {{"legend", in, folder.File("sheet.svg")}, true},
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
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_FALSE(Mentions(result.err, "kitctl-keyboard")) << result.err;
        EXPECT_EQ(Mentions(result.err, "libQt6Gui"), c.qtGui) << result.err;
        EXPECT_EQ(Mentions(result.err, "libQt6Core"), c.qtGui) << result.err;
        EXPECT_FALSE(Mentions(result.err, "libQt6Widgets"));
    }
}

} // namespace
} // namespace kit::test
