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
