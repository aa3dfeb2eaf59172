// The one reader of files named by a user or found at start: what it refuses, without waiting
// and without reading, and the bound it keeps.
#include "file/InputFile.h"
#include "support/FifoUnblocker.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace kit::test {
namespace {

namespace fs = std::filesystem;

class InputFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0); // nobody writes into it
        fs::create_directory(folder_.Path() / "folder");
        fs::create_symlink("folder", folder_.Path() / "link-to-folder");
        WriteBytes(huge_, "\x04\x08");
        fs::resize_file(huge_, kMaxInputFileBytes + 1); // sparse: no disk is used
    }

    TempFolder folder_;
    const std::string fifo_ = folder_.File("pipe");
    const std::string huge_ = folder_.File("huge");
};

TEST_F(InputFileTest, RefusesWhatCouldBlockOrExhaustAndSaysWhy) {
    WriteBytes(folder_.File("eight"), "12345678");
    WriteBytes(folder_.File("nine"), "123456789");
    const struct {
        std::string path;
        std::size_t limit;
        InputFileFailure failure;
        mode_t type;
        int error;
    } cases[] = {
        {fifo_, kMaxInputFileBytes, InputFileFailure::NotRegularFile, S_IFIFO, 0},
        {"/dev/zero", kMaxInputFileBytes, InputFileFailure::NotRegularFile, S_IFCHR, 0},
        {folder_.File("folder"), kMaxInputFileBytes, InputFileFailure::NotRegularFile, S_IFDIR, 0},
        {folder_.File("link-to-folder"), kMaxInputFileBytes, InputFileFailure::NotRegularFile, S_IFDIR, 0},
        {folder_.File("missing"), kMaxInputFileBytes, InputFileFailure::CannotOpen, 0, ENOENT},
        {huge_, kMaxInputFileBytes, InputFileFailure::TooLarge, S_IFREG, 0},
        {folder_.File("nine"), 8, InputFileFailure::TooLarge, S_IFREG, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FifoUnblocker unblocker(fifo_); // a reader that waited gets an empty file
        const InputFile file = ReadInputFile(c.path, c.limit);
        EXPECT_EQ(file.failure, c.failure);
        EXPECT_EQ(file.type, c.type);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(file.bytes, "");
    }
    const InputFile eight = ReadInputFile(folder_.File("eight"), 8);
    EXPECT_TRUE(eight.Ok());
    EXPECT_EQ(eight.bytes, "12345678");
}

TEST_F(InputFileTest, TheStartOfAFileIsReadWhateverItsSize) {
    const InputFile start = ReadInputFileStart(huge_, 4);
    ASSERT_TRUE(start.Ok());
    EXPECT_EQ(start.bytes, std::string("\x04\x08\x00\x00", 4));
    EXPECT_EQ(start.size, kMaxInputFileBytes + 1);

    WriteBytes(folder_.File("short"), "ab");
    EXPECT_EQ(ReadInputFileStart(folder_.File("short"), 4).bytes, "ab");

    const FifoUnblocker unblocker(fifo_, "\x04\x08");
    EXPECT_EQ(ReadInputFileStart(fifo_, 4).failure, InputFileFailure::NotRegularFile);
}

} // namespace
} // namespace kit::test
