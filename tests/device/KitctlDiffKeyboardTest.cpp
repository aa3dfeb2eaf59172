// diff against an attached keyboard: how a shop checks that a till still holds its file.
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

const std::string kKitctl = std::string(KITCTL_PATH) + " --model brindle ";
const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

TEST(KitctlDiffKeyboardTest, ComparesAFileWithWhatTheKeyboardHolds) {
    test::PrivateRuntime runtime;
    const std::string output = runtime.file("out.txt");
    EXPECT_EQ(test::RunCommand(kKitctl + "diff " + kExample + " @", output), 3) << "no keyboard yet";

    test::Kitemu first("brindle", runtime.file("one.bin"));
    ASSERT_TRUE(first.attached());
    ASSERT_EQ(test::RunCommand(kKitctl + "write " + kExample, output), 0) << test::ReadText(output);
    EXPECT_EQ(test::RunCommand(kKitctl + "diff " + kExample + " @", output), 0) << test::ReadText(output);
    EXPECT_EQ(test::ReadText(output), "no differences\n");

    // A second, empty keyboard: a bare "@" no longer says which, a selector does.
    test::Kitemu second("brindle", runtime.file("two.bin"));
    ASSERT_TRUE(second.attached());
    const std::string secondSelector = "@emu:brindle-" + std::to_string(second.pid());
    EXPECT_EQ(test::RunCommand(kKitctl + "diff " + kExample + " @ 2>&1", output), 2);
    EXPECT_NE(test::ReadText(output).find("name one as @SELECTOR"), std::string::npos) << test::ReadText(output);
    EXPECT_EQ(test::RunCommand(kKitctl + "diff " + kExample + " " + secondSelector, output), 1);
    EXPECT_NE(test::ReadText(output).find("key 1, Layer 1: a + b -> (none)"), std::string::npos)
        << test::ReadText(output);
    EXPECT_EQ(test::RunCommand(kKitctl + "diff @emu:brindle-1 " + kExample, output), 3);
}

TEST(KitctlProgressTest, NoProgressBarWhenStderrIsNotATerminal) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("brindle", runtime.file("flash.bin"));
    ASSERT_TRUE(emulator.attached());
    const std::string output = runtime.file("out.txt");
    ASSERT_EQ(test::RunCommand(kKitctl + "write " + kExample + " 2>&1", output), 0);
    EXPECT_EQ(test::ReadText(output).find('%'), std::string::npos) << test::ReadText(output);
    ASSERT_EQ(test::RunCommand(kKitctl + "read " + runtime.file("r.dat") + " 2>&1", output), 0);
    EXPECT_TRUE(test::ReadText(output).empty()) << test::ReadText(output);
}

} // namespace
} // namespace kit
