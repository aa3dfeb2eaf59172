// kitctl's keyboard commands and their exit codes, against kitemu.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using test::RunKitctl;

const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

TEST(KitctlKeyboardTest, ExitCodesFollowTheOutcome) {
    test::PrivateRuntime runtime;
    const auto brindle = [](std::vector<std::string> args) {
        args.insert(args.begin(), {"--model", "brindle"});
        return RunKitctl(args);
    };

    EXPECT_EQ(brindle({"devices"}).exitCode, 3);
    EXPECT_EQ(brindle({"write", kExample}).exitCode, 3);
    EXPECT_EQ(brindle({"read", runtime.File("r.dat")}).exitCode, 3);

    test::Kitemu emulator("brindle", runtime.File("flash.bin"), {"--fault", "corrupt@100"});
    ASSERT_TRUE(emulator.Attached());
    const test::ProgramResult devices = brindle({"devices"});
    EXPECT_EQ(devices.exitCode, 0);
    EXPECT_NE(devices.out.find("emu:brindle-" + std::to_string(emulator.Pid())), std::string::npos) << devices.out;

    const test::ProgramResult corrupt = brindle({"write", kExample});
    EXPECT_EQ(corrupt.exitCode, 1); // the corrupt report
    EXPECT_NE(corrupt.err.find("checksum"), std::string::npos) << corrupt.err;
    EXPECT_TRUE(test::ReadStoredImage(runtime.File("flash.bin")).empty());

    const test::ProgramResult written = brindle({"write", kExample});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(brindle({"write", runtime.File("missing.dat")}).exitCode, 2);
    EXPECT_EQ(brindle({"write", kExample, "--device", "emu:brindle-1"}).exitCode, 3);

    // What was written comes back: the file read equals the example converted by kitctl.
    const test::ProgramResult read = brindle({"read", runtime.File("read.dat")});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(brindle({"convert", kExample, runtime.File("conv.dat")}).exitCode, 0);
    std::string readText = test::ReadBytes(runtime.File("read.dat"));
    std::string convertedText = test::ReadBytes(runtime.File("conv.dat"));
    ASSERT_FALSE(readText.empty());
    // The header differs only in the file name and the date.
    const auto body = [](const std::string& text) { return text.substr(text.find("<")); };
    EXPECT_EQ(body(readText), body(convertedText));
}

// Without --device the keyboard is chosen once: a leftover socket listed first (its emulator
// ended, its process ID taken by another process) is the one chosen, and the command fails
// naming it, never writing another keyboard under its name. The refused socket is removed, so
// the next command finds the live keyboard and names it.
TEST(KitctlKeyboardTest, TheKeyboardACommandNamesIsTheOneItUsed) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("tallow", runtime.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    const std::string live = "emu:tallow-" + std::to_string(emulator.Pid());
    for (const char* command : {"write", "read"}) {
        SCOPED_TRACE(command);
        test::LeaveDeadSocket(runtime.File("kitemu/tallow-1.sock"));
        const std::string file = std::string(command) == "write" ? kExample : runtime.File("read.dat");

        const auto first = RunKitctl({"--model", "tallow", command, file});
        EXPECT_EQ(first.exitCode, 1);
        EXPECT_NE(first.err.find("'tallow-1'"), std::string::npos) << first.err;
        EXPECT_EQ(first.out.find(live), std::string::npos) << first.out;

        const auto second = RunKitctl({"--model", "tallow", command, file});
        EXPECT_EQ(second.exitCode, 0) << second.err;
        // The live keyboard's process ID may itself start with 1: the dead one is named in quotes.
        EXPECT_EQ((second.out + second.err).find("'tallow-1'"), std::string::npos) << second.out << second.err;
        if (std::string(command) == "write") {
            EXPECT_NE(second.err.find(live + " (verified)"), std::string::npos) << second.err;
        }
    }
    EXPECT_FALSE(test::ReadStoredImage(runtime.File("flash.bin")).empty());
}

TEST(KitctlKeyboardTest, AFailedReadLeavesTheOutputFileAlone) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("quill", runtime.File("flash.bin"), {"--fault", "drop@3"});
    const std::string target = runtime.File("keep.dat");
    test::WriteBytes(target, "old");
    EXPECT_EQ(RunKitctl({"--model", "quill", "read", target}).exitCode, 1);
    EXPECT_EQ(test::ReadBytes(target), "old");
}

} // namespace
} // namespace kit
