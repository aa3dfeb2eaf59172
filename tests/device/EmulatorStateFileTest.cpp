// kitemu's state file named through a link: a commit goes to the file the link points to and the
// link stays; the lock goes by that file, so that a second kitemu reaching it under another name
// is refused; in a shared folder another user's link or FIFO is refused at start, as the kernel
// would refuse to follow it, and nothing is written.
#include "support/FileBytes.h"
#include "support/Kitemu.h"
#include "support/MessageRecorder.h"
#include "support/PlantedTargets.h"
#include "support/TempFolder.h"

#include "device/KeyboardLink.h"
#include "file/DeviceImage.h"
#include "file/FileNameText.h"
#include "model/ModelProfile.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace kit {
namespace {

namespace fs = std::filesystem;
using test::Kitemu;
using test::PrivateRuntime;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Writes image to the one attached emulator through the device library.
bool WriteToKeyboard(DeviceImage image) {
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    CTallowInterface::Options options;
    options.packetCount = profile.packetCount;
    CTallowInterface library(DefaultTransport(Model::Tallow), options);
    test::MessageRecorder window;
    library.Write(&window, image.data(), profile.packetCount);
    return window.WaitForResult() == kWriteSucceeded;
}

TEST(EmulatorStateFileTest, ALinkIsFollowedOnlyWhereTheKernelWould) {
    if (const std::string why = test::PlantingFolders::SkipReason(); !why.empty())
        GTEST_SKIP() << why;
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    const std::string stored(DeviceImageBytes(profile), '\x11'); // an image kitemu can load
    for (const test::PlantedCase& c : test::PlantedCases()) {
        SCOPED_TRACE(c.what);
        PrivateRuntime runtime;
        const test::PlantingFolders folders(stored);
        const std::string state = c.plant(folders, ".bin");
        const fs::file_type planted = fs::symlink_status(state).type();
        const std::set<std::string> before = NamesIn(fs::path(state).parent_path());
        if (c.refused) {
            test::ProgramOptions options;
            options.timeoutSeconds = 5; // one that starts serves until it is stopped
            const auto result = test::RunKitemu({"--model", "tallow", "--state", state, "--no-pacing"}, options);
            EXPECT_EQ(result.exitCode, 2) << result.err;
            EXPECT_EQ(
                result.err.rfind("kitemu: cannot use '" + MessageFileName(state) + "' as the state file: it is ", 0),
                0u)
                << result.err;
            EXPECT_NE(result.err.find("another user"), std::string::npos) << result.err;
            EXPECT_EQ(NamesIn(fs::path(state).parent_path()), before) << "no lock or temporary file made there";
        } else {
            Kitemu emulator("tallow", state);
            ASSERT_TRUE(emulator.Attached());
            const DeviceImage image(DeviceImageBytes(profile), 0x42);
            EXPECT_TRUE(WriteToKeyboard(image));
            EXPECT_EQ(test::ReadStoredImage(folders.Victim()), image) << "the commit went through the link";
        }
        EXPECT_EQ(fs::symlink_status(state).type(), planted) << "the link or FIFO stays";
        if (c.refused) {
            EXPECT_EQ(test::ReadBytes(folders.Victim()), stored);
        }
    }
}

// The same state file under another name (a link to it, a link to its folder): one kitemu only.
TEST(EmulatorStateFileTest, ASecondEmulatorOnTheSameFileUnderAnotherNameIsRefused) {
    PrivateRuntime runtime;
    const test::TempFolder folder;
    const std::string state = folder.File("t.bin");
    fs::create_symlink("t.bin", folder.Path() / "link.bin");
    fs::create_directory_symlink(folder.Path(), folder.Path() / "again");
    Kitemu emulator("tallow", state);
    ASSERT_TRUE(emulator.Attached());
    for (const std::string& other : {folder.File("link.bin"), folder.File("again/t.bin")}) {
        SCOPED_TRACE(other);
        test::ProgramOptions options;
        options.timeoutSeconds = 5;
        const auto second = test::RunKitemu({"--model", "tallow", "--state", other, "--no-pacing"}, options);
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_EQ(second.err, "kitemu: another kitemu is already using the state file '" + other +
                                  "': stop it first, or give this one another --state\n");
    }
}

// A state link's commit replaces the file it points to; the link stays a link.
TEST(EmulatorStateFileTest, ACommitThroughALinkWritesTheFileItPointsTo) {
    PrivateRuntime runtime;
    const test::TempFolder folder;
    const test::TempFolder elsewhere;
    const std::string file = elsewhere.File("real.bin");
    const std::string link = folder.File("link.bin");
    fs::create_symlink(file, link);
    const DeviceImage image(DeviceImageBytes(ProfileFor(Model::Tallow)), 0x24);
    {
        Kitemu emulator("tallow", link);
        ASSERT_TRUE(emulator.Attached());
        EXPECT_TRUE(WriteToKeyboard(image));
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::ReadStoredImage(file), image);
    EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"link.bin"}) << "no lock or temporary file beside the link";
}

} // namespace
} // namespace kit
