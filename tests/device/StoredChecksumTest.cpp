// A keyboard that stores something other than what it received, while the transfer's own
// checksum matched: the commit's checksum of what it read back from its store gives it away,
// in the library (so the windows' Write fails too) and in kitctl.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include "device/ImageTransfer.h"
#include "device/KeyboardLink.h"
#include "device/internal/EmulatorLink.h"
#include "file/DeviceImage.h"
#include "protocol/EmulatorFolder.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kit {
namespace {

TEST(StoredChecksumTest, TheLibraryReportsAKeyboardThatStoredSomethingElseAsFailed) {
    test::PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Quill);
    test::Kitemu emulator("quill", runtime.File("flash.bin"), {"--fault", "bad-store"});
    ASSERT_TRUE(emulator.Attached());
    CTallowInterface library(DefaultTransport(Model::Quill), {});
    DeviceImage image(DeviceImageBytes(profile), 0x21);

    test::MessageRecorder failed;
    library.Write(&failed, image.data(), profile.packetCount);
    EXPECT_EQ(failed.WaitForResult(), kWriteFailed);
    EXPECT_NE(library.LastError().find("stored"), std::string::npos) << library.LastError();
    EXPECT_NE(test::ReadStoredImage(runtime.File("flash.bin")), image) << "the fault stores something else";

    test::MessageRecorder fine; // the fault is used up
    library.Write(&fine, image.data(), profile.packetCount);
    EXPECT_EQ(fine.WaitForResult(), kWriteSucceeded) << library.LastError();
    EXPECT_EQ(test::ReadStoredImage(runtime.File("flash.bin")), image);
}

TEST(StoredChecksumTest, KitctlWriteExitsOneAndNamesTheKeyboardAsFailed) {
    test::PrivateRuntime runtime;
    const std::string example = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";
    test::Kitemu good("brindle", runtime.File("good.bin"));
    test::Kitemu bad("brindle", runtime.File("bad.bin"), {"--fault", "bad-store", "--fault", "bad-store"});
    ASSERT_TRUE(good.Attached() && bad.Attached());
    const std::string badSelector = "emu:brindle-" + std::to_string(bad.Pid());

    const test::ProgramResult one = test::RunKitctl({"--model", "brindle", "write", example, "--device", badSelector});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_NE(one.err.find("stored"), std::string::npos) << one.err;

    const test::ProgramResult all = test::RunKitctl({"--model", "brindle", "write", "--all", example});
    EXPECT_EQ(all.exitCode, 1);
    const std::string lines = all.out + all.err;
    EXPECT_NE(lines.find("emu:brindle-" + std::to_string(good.Pid()) + "\tverified\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(badSelector + "\tfailed: "), std::string::npos) << lines;
}

// A store whose read-back fails is past its final step: the new image is current, but nobody has
// checked it. The keyboard says so (0x09), the write fails with those words, and a read shows
// what it holds: the new image, not "the previous configuration".
TEST(StoredChecksumTest, AStoreThatCouldNotBeReadBackFailsAsUnverifiedWithTheNewImageCurrent) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("quill", runtime.File("flash.bin"), {"--fault", "fail-readback"});
    ASSERT_TRUE(emulator.Attached());
    std::string error;
    const auto folder = EmulatorFolderPath(error);
    ASSERT_TRUE(folder) << error;
    const std::string socket = *folder + "/" + EmulatorSocketFileName("quill", emulator.Pid());
    const int packets = ProfileFor(Model::Quill).packetCount;
    const std::vector<std::uint8_t> image(static_cast<std::size_t>(packets) * proto::kPacketBytes, 0x21);

    auto writing = EmulatorLink::Connect(socket, error);
    ASSERT_TRUE(writing) << error;
    const TransferOutcome written = ImageTransfer(*writing, TransferControl{}).Write(image);
    writing.reset();
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message, proto::StatusText(proto::Status::Unverified));
    EXPECT_NE(written.message.find("could not read it back"), std::string::npos) << written.message;

    auto reading = EmulatorLink::Connect(socket, error);
    ASSERT_TRUE(reading) << error;
    std::vector<std::uint8_t> readImage;
    ASSERT_TRUE(ImageTransfer(*reading, TransferControl{}).Read(packets, readImage).ok);
    for (int p = 0; p < packets; ++p) { // read layout: report ID, then packet bytes 0..62
        const auto slot = readImage.begin() + p * static_cast<std::ptrdiff_t>(proto::kPacketBytes);
        EXPECT_TRUE(std::all_of(slot + 1, slot + 64, [](std::uint8_t b) { return b == 0x21; })) << "packet " << p;
    }
}

} // namespace
} // namespace kit
