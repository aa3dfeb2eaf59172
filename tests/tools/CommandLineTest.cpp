// The command-line conventions kitctl and kitemu share: --version and --help answer at once
// (no --model needed) with exit 0; bad usage is one line prefixed with the tool's name and exit 2.
#include "support/Kitctl.h"
#include "support/Kitemu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kit::test {
namespace {

using Runner = std::function<ProgramResult(const std::vector<std::string>&)>;

// Pairs a name, expected in the tool's output, with a way to run it, so that one test body serves
// both tools.
struct Tool {
    const char* name;
    Runner run;
};

// The order matters: the bad usage test picks kitctl as index 0 and kitemu as index 1. The time
// limit ends a kitemu that starts up instead of answering; its exit code then stays -1 and the
// test fails.
const Tool kTools[] = {
    {"kitctl", [](const std::vector<std::string>& args) { return RunKitctl(args); }},
    {"kitemu", [](const std::vector<std::string>& args) { return RunKitemu(args, {.timeoutSeconds = 10}); }},
};

TEST(ToolCommandLine, VersionNeedsNoModelAndNamesTheTool) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        // The last form puts an unknown option after --version and still expects success, so
        // --version must win over the bad option.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--version"}, {"--model", "tallow", "--version"}, {"--version", "--bogus"}}) {
            const ProgramResult result = tool.run(args);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, std::string(tool.name) + " " KIT_VERSION "\n");
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST(ToolCommandLine, HelpListsVersionAndExitCodes) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const ProgramResult result = tool.run({"--help"});
        EXPECT_EQ(result.exitCode, 0);
        // Only fragments are looked for, so the help text can be reworded as long as these stay.
        for (const char* text : {"--model", "--version", "Exit codes"}) {
            EXPECT_NE(result.out.find(text), std::string::npos) << text << " in\n" << result.out;
        }
    }
}

TEST(ToolCommandLine, BadUsageIsOnePrefixedLineAndExitTwo) {
    const struct {
        const char* tool;
        std::vector<std::string> args;
        // A part of the message that names the culprit: the option or value at fault, or the
        // option that is missing. For "melt@3" the fault's name "melt" is enough.
        const char* mentions;
    } cases[] = {
        {"kitctl", {"--model", "tallow", "--bogus", "devices"}, "--bogus"},
        {"kitctl", {"devices"}, "--model"},
        {"kitctl", {"--model", "walnut", "devices"}, "walnut"},
        {"kitemu", {"--model", "tallow", "--bogus"}, "--bogus"},
        {"kitemu", {}, "--model"},
        {"kitemu", {"--model", "tallow", "--state"}, "--state"},
        {"kitemu", {"--model", "walnut"}, "walnut"},
        {"kitemu", {"--model", "tallow", "--fault", "melt@3"}, "melt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + testing::PrintToString(c.args));
        const Tool& tool = std::string(c.tool) == "kitctl" ? kTools[0] : kTools[1];
        const ProgramResult result = tool.run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // ASSERT leaves the whole test at the first case with another number of lines, while the
        // EXPECT checks let the remaining cases run.
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        // Searching backwards from position 0 can match only at the start, so the result is 0 for
        // a message that begins with "kitctl: " and npos otherwise.
        EXPECT_EQ(result.err.rfind(std::string(c.tool) + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace kit::test
