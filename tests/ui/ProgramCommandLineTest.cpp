// The four programs' command line, run as a user runs them: --version and --help answer before
// any window opens, with no display at all (ctest runs this without DISPLAY or QT_QPA_PLATFORM);
// anything else but Qt's own options is refused with exit 2.
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit::test {
namespace {

struct Program {
    const char* name;
    const char* path;
    const char* version; // as its about box shows it
};

const Program kPrograms[] = {
    {"BrindleKit", KIT_BRINDLEKIT_PATH, "1.4"},
    {"SorrelKit", KIT_SORRELKIT_PATH, "2.2"},
    {"TallowKit", KIT_TALLOWKIT_PATH, "1.4"},
    {"QuillKit", KIT_QUILLKIT_PATH, "1.4"},
};

ProgramResult RunWith(const Program& program, const std::vector<std::string>& args) {
    return RunProgram(program.path, args, {.timeoutSeconds = 30});
}

TEST(ProgramCommandLine, VersionIsTheAboutBoxVersionWithoutADisplay) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"-v"}}) {
            const ProgramResult result = RunWith(program, args);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, std::string(program.name) + " " + program.version + "\n");
        }
    }
}

TEST(ProgramCommandLine, HelpNamesItsOptionsWithoutADisplay) {
    const ProgramResult result = RunWith(kPrograms[2], {"--help"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* text : {"Tallow", "--help", "--version", "takes no arguments"}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text << " in\n" << result.out;
    }
}

// Qt's own options stay usable: a single-dash word such as -reverse is not read as letters.
TEST(ProgramCommandLine, QtOptionsDoNotTurnIntoOurs) {
    const ProgramResult result = RunWith(kPrograms[1], {"-platform", "offscreen", "-reverse", "--version"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "SorrelKit 2.2\n");
}

TEST(ProgramCommandLine, OtherArgumentsAreRefusedWithExitTwo) {
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"-platform", "offscreen", "--bogus"}, "TallowKit: Unknown option 'bogus' (see 'TallowKit --help')"},
        {{"-platform", "offscreen", "-reverse", "USER.dat"},
         "TallowKit: unexpected argument 'USER.dat': the program takes no arguments (see 'TallowKit --help')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ProgramResult result = RunWith(kPrograms[2], c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.line + "\n"), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace kit::test
