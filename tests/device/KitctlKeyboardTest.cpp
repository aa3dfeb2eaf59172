// kitctl's keyboard commands and their exit codes, against kitemu.
#include "DeviceTestSupport.h"

#include "device/DeviceImage.h"
#include "model/ModelProfile.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

const std::string kKitctl = KITCTL_PATH;
const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

TEST(KitctlKeyboardTest, ExitCodesFollowTheOutcome) {
    test::PrivateRuntime runtime;
    const std::string output = runtime.file("out.txt");
    const std::string kitctl = kKitctl + " --model brindle ";

    EXPECT_EQ(test::RunCommand(kitctl + "devices", output), 3);
    EXPECT_EQ(test::RunCommand(kitctl + "write " + kExample, output), 3);
    EXPECT_EQ(test::RunCommand(kitctl + "read " + runtime.file("r.dat"), output), 3);

    test::Kitemu emulator("brindle", runtime.file("flash.bin"), {"--fault", "corrupt@100"});
    ASSERT_TRUE(emulator.attached());
    EXPECT_EQ(test::RunCommand(kitctl + "devices", output), 0);
    EXPECT_NE(test::ReadText(output).find("emu:brindle-" + std::to_string(emulator.pid())), std::string::npos);

    EXPECT_EQ(test::RunCommand(kitctl + "write " + kExample, output), 1); // the corrupt report
    EXPECT_NE(test::ReadText(output).find("checksum"), std::string::npos) << test::ReadText(output);
    EXPECT_TRUE(test::ReadFile(runtime.file("flash.bin")).empty());

    EXPECT_EQ(test::RunCommand(kitctl + "write " + kExample, output), 0) << test::ReadText(output);
    EXPECT_EQ(test::RunCommand(kitctl + "write " + runtime.file("missing.dat"), output), 2);
    EXPECT_EQ(test::RunCommand(kitctl + "write " + kExample + " --device emu:brindle-1", output), 3);

    // What was written comes back: the file read equals the example converted by kitctl.
    EXPECT_EQ(test::RunCommand(kitctl + "read " + runtime.file("read.dat"), output), 0) << test::ReadText(output);
    EXPECT_EQ(test::RunCommand(kitctl + "convert " + kExample + " " + runtime.file("conv.dat"), output), 0);
    std::string readText = test::ReadText(runtime.file("read.dat"));
    std::string convertedText = test::ReadText(runtime.file("conv.dat"));
    ASSERT_FALSE(readText.empty());
    // The header differs only in the file name and the date.
    const auto body = [](const std::string& text) { return text.substr(text.find("<")); };
    EXPECT_EQ(body(readText), body(convertedText));
}

TEST(KitctlKeyboardTest, AFailedReadLeavesTheOutputFileAlone) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("quill", runtime.file("flash.bin"), {"--fault", "drop@3"});
    const std::string target = runtime.file("keep.dat");
    test::WriteFile(target, {'o', 'l', 'd'});
    EXPECT_EQ(test::RunCommand(kKitctl + " --model quill read " + target, runtime.file("out.txt")), 1);
    EXPECT_EQ(test::ReadText(target), "old");
}

} // namespace
} // namespace kit
