// kitctl's keyboard commands and their exit codes, against kitemu.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

// A leftover socket listed first (its emulator ended, its process ID taken by another process):
// a command that names no keyboard passes over it (removing it), uses the live keyboard and names
// it; a command that names the dead one fails saying so, and uses no other keyboard in its place.
// With nothing but dead sockets there is no keyboard.
TEST(KitctlKeyboardTest, ADeadSocketIsPassedOverUnlessNamed) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("tallow", runtime.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    const std::string live = "emu:tallow-" + std::to_string(emulator.Pid());
    const std::string dead = runtime.File("kitemu/tallow-1.sock");
    for (const char* command : {"write", "read"}) {
        SCOPED_TRACE(command);
        const std::string file = std::string(command) == "write" ? kExample : runtime.File("read.dat");

        test::LeaveDeadSocket(dead);
        const auto named = RunKitctl({"--model", "tallow", command, file, "--device", "emu:tallow-1"});
        EXPECT_EQ(named.exitCode, 1);
        EXPECT_NE(named.err.find("the emulated keyboard 'tallow-1' has ended"), std::string::npos) << named.err;
        EXPECT_EQ(::access(dead.c_str(), F_OK), -1);
        if (std::string(command) == "write") {
            EXPECT_TRUE(test::ReadStoredImage(runtime.File("flash.bin")).empty()) << "another keyboard was written";
        }

        test::LeaveDeadSocket(dead);
        const auto unnamed = RunKitctl({"--model", "tallow", command, file});
        EXPECT_EQ(unnamed.exitCode, 0) << unnamed.err;
        EXPECT_NE(unnamed.err.find("kitctl: using the keyboard " + live + " (emu:tallow-1, listed first, is gone)"),
                  std::string::npos)
            << unnamed.err;
        if (std::string(command) == "write") {
            EXPECT_NE(unnamed.err.find(live + " (verified)"), std::string::npos) << unnamed.err;
        }
        EXPECT_EQ(::access(dead.c_str(), F_OK), -1);
    }
    EXPECT_FALSE(test::ReadStoredImage(runtime.File("flash.bin")).empty());

    emulator.Stop();
    test::LeaveDeadSocket(dead);
    const auto none = RunKitctl({"--model", "tallow", "write", kExample});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(none.err.rfind("kitctl: no tallow keyboard attached (the emulated keyboard 'tallow-1' has ended", 0), 0u)
        << none.err;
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
