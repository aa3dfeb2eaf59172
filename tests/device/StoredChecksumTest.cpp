// A keyboard that stores something other than what it received, while the transfer's own
// checksum matched: the commit's checksum of what it read back from its store gives it away,
// in the library (so the windows' Write fails too) and in kitctl.
#include "DeviceTestSupport.h"

#include "device/CTallowInterface.h"
#include "device/CombinedTransport.h"
#include "device/DeviceImage.h"
#include "device/DeviceMessages.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(StoredChecksumTest, TheLibraryReportsAKeyboardThatStoredSomethingElseAsFailed) {
    test::PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Quill);
    test::Kitemu emulator("quill", runtime.file("flash.bin"), {"--fault", "bad-store"});
    ASSERT_TRUE(emulator.attached());
    CTallowInterface library(DefaultTransport(Model::Quill), {});
    DeviceImage image(DeviceImageBytes(profile), 0x21);

    test::MessageRecorder failed;
    library.Write(&failed, image.data(), profile.packetCount);
    EXPECT_EQ(failed.waitForResult(), kWriteFailed);
    EXPECT_NE(library.LastError().find("stored"), std::string::npos) << library.LastError();
    EXPECT_NE(test::ReadFile(runtime.file("flash.bin")), image) << "the fault stores something else";

    test::MessageRecorder fine; // the fault is used up
    library.Write(&fine, image.data(), profile.packetCount);
    EXPECT_EQ(fine.waitForResult(), kWriteSucceeded) << library.LastError();
    EXPECT_EQ(test::ReadFile(runtime.file("flash.bin")), image);
}

TEST(StoredChecksumTest, KitctlWriteExitsOneAndNamesTheKeyboardAsFailed) {
    test::PrivateRuntime runtime;
    const std::string kitctl = std::string(KITCTL_PATH) + " --model brindle write ";
    const std::string example = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";
    const std::string output = runtime.file("out.txt");
    test::Kitemu good("brindle", runtime.file("good.bin"));
    test::Kitemu bad("brindle", runtime.file("bad.bin"), {"--fault", "bad-store", "--fault", "bad-store"});
    ASSERT_TRUE(good.attached() && bad.attached());
    const std::string badSelector = "emu:brindle-" + std::to_string(bad.pid());

    EXPECT_EQ(test::RunCommand(kitctl + example + " --device " + badSelector + " 2>&1", output), 1);
    EXPECT_NE(test::ReadText(output).find("stored"), std::string::npos) << test::ReadText(output);

    EXPECT_EQ(test::RunCommand(kitctl + "--all " + example, output), 1);
    const std::string lines = test::ReadText(output);
    EXPECT_NE(lines.find("emu:brindle-" + std::to_string(good.pid()) + "\tverified\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(badSelector + "\tfailed: "), std::string::npos) << lines;
}

} // namespace
} // namespace kit
