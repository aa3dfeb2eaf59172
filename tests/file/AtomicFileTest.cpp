// Replacing a file atomically: the new bytes arrive whole, and a failure at any step leaves the
// old file as it was and no temporary file behind.
#include "file/AtomicFile.h"

#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/PlantedTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>

namespace kit {
namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it.
class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "atomic-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The names in the folder, to see that no temporary file is left.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
    const struct {
        const char* name;
        std::string temporaryPrefix; // "" for the hidden one
    } cases[] = {{"hidden temporary", ""}, {"given prefix", "target.bin.tmp-1-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = PathOf("target.bin");
        Write(target, "old bytes, longer than the new ones");
        AtomicWriteOptions options;
        options.temporaryPrefix = c.temporaryPrefix.empty() ? "" : PathOf(c.temporaryPrefix);
        const std::string bytes("new\0bytes", 9);

        const AtomicWriteResult result = ReplaceFileAtomically(target, bytes, options);

        EXPECT_TRUE(result.Succeeded()) << result.error;
        EXPECT_EQ(Read(target), bytes);
        EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
    }
}

TEST_F(AtomicFileTest, GivesTheTargetTheModeAskedFor) {
    const std::string target = PathOf("target.bin");
    AtomicWriteOptions options;
    options.mode = 0640;
    ASSERT_TRUE(ReplaceFileAtomically(target, "x", options).Succeeded());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A new file gets what open() would give it under the process's umask, and the umask is left as
// it was (it is read from the kernel, never set, since the windows' process has threads).
TEST_F(AtomicFileTest, ANewFileLikeAnExistingOneFollowsTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}, mode_t{0}}) {
        const std::string target = PathOf("new-" + std::to_string(mask) + ".bin");
        const mode_t before = ::umask(mask);
        AtomicWriteOptions options;
        options.likeExistingFile = true;
        const bool written = ReplaceFileAtomically(target, "x", options).Succeeded();
        const mode_t after = ::umask(before);
        ASSERT_TRUE(written);
        EXPECT_EQ(after, mask);
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
    }
}

TEST_F(AtomicFileTest, AFailedStepLeavesTheOldFileAndNoTemporary) {
    const std::string target = PathOf("target.bin");
    Write(target, "old");

    // A folder that does not exist: no temporary file can be made.
    const AtomicWriteResult noFolder = ReplaceFileAtomically(PathOf("missing/target.bin"), "new");
    EXPECT_EQ(noFolder.failedStep, AtomicWriteStep::CreateTemporary);
    EXPECT_EQ(noFolder.error, ENOENT);

    // A folder with something in it cannot be renamed over.
    fs::create_directory(PathOf("folder"));
    Write(PathOf("folder/inside"), "kept");
    const AtomicWriteResult ontoFolder = ReplaceFileAtomically(PathOf("folder"), "new");
    EXPECT_EQ(ontoFolder.failedStep, AtomicWriteStep::Rename);
    EXPECT_EQ(Read(PathOf("folder/inside")), "kept");

    // A disk that fills up part-way.
    AtomicWriteResult cut;
    {
        const test::FileSizeLimit limit(4);
        ASSERT_TRUE(limit.Ok());
        cut = ReplaceFileAtomically(target, "more than four bytes");
    }
    EXPECT_EQ(cut.failedStep, AtomicWriteStep::Write);
    EXPECT_EQ(cut.error, EFBIG);

    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "target.bin"}));
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A link named as the target is followed and stays (kitemu's state file given as a link), but
// in a shared folder only as the kernel would follow it; nothing is written when it is not.
TEST(ReplaceFileAtomicallyLinks, FollowsALinkOnlyWhereTheKernelWould) {
    if (const std::string why = test::PlantingFolders::SkipReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    for (const test::PlantedCase& c : test::PlantedCases()) {
        SCOPED_TRACE(c.what);
        const test::PlantingFolders folders;
        const std::string target = c.plant(folders, ".bin");
        const fs::file_type planted = fs::symlink_status(target).type();
        const std::set<std::string> before = NamesIn(fs::path(target).parent_path());

        const AtomicWriteResult result = ReplaceFileAtomically(target, "new bytes");

        EXPECT_EQ(fs::symlink_status(target).type(), planted) << "the link or FIFO stays";
        EXPECT_EQ(NamesIn(fs::path(target).parent_path()), before) << "no temporary file left";
        if (c.refused) {
            EXPECT_EQ(result.failedStep, AtomicWriteStep::Refused);
            EXPECT_EQ(result.error, EACCES);
            EXPECT_NE(result.Reason().find("another user"), std::string::npos) << result.Reason();
            EXPECT_EQ(test::ReadBytes(folders.Victim()), test::PlantingFolders::kVictimBytes);
        } else {
            EXPECT_TRUE(result.Succeeded()) << result.Reason();
            EXPECT_EQ(test::ReadBytes(folders.Victim()), "new bytes") << "written through the link";
        }
    }
}

} // namespace
} // namespace kit
