// diff against an attached keyboard: how a shop checks that a till still holds its file.
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

test::ProgramResult Brindle(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "brindle"});
    return test::RunKitctl(args);
}

TEST(KitctlDiffKeyboardTest, ComparesAFileWithWhatTheKeyboardHolds) {
    test::PrivateRuntime runtime;
    EXPECT_EQ(Brindle({"diff", kExample, "@"}).exitCode, 3) << "no keyboard yet";

    test::Kitemu first("brindle", runtime.File("one.bin"));
    ASSERT_TRUE(first.Attached());
    const test::ProgramResult written = Brindle({"write", kExample});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const test::ProgramResult same = Brindle({"diff", kExample, "@"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out + same.err, "no differences\n");

    // A second, empty keyboard: a bare "@" no longer says which, a selector does.
    test::Kitemu second("brindle", runtime.File("two.bin"));
    ASSERT_TRUE(second.Attached());
    const std::string secondSelector = "@emu:brindle-" + std::to_string(second.Pid());
    const test::ProgramResult which = Brindle({"diff", kExample, "@"});
    EXPECT_EQ(which.exitCode, 2);
    EXPECT_NE(which.err.find("name one as @SELECTOR"), std::string::npos) << which.err;
    const test::ProgramResult differs = Brindle({"diff", kExample, secondSelector});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_NE(differs.out.find("key 1, Layer 1: a + b -> (none)"), std::string::npos) << differs.out;
    EXPECT_EQ(Brindle({"diff", "@emu:brindle-1", kExample}).exitCode, 3);
}

TEST(KitctlProgressTest, NoProgressBarWhenStderrIsNotATerminal) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("brindle", runtime.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    const test::ProgramResult written = Brindle({"write", kExample});
    ASSERT_EQ(written.exitCode, 0);
    EXPECT_EQ((written.out + written.err).find('%'), std::string::npos) << written.out << written.err;
    const test::ProgramResult read = Brindle({"read", runtime.File("r.dat")});
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out + read.err, "");
}

} // namespace
} // namespace kit
