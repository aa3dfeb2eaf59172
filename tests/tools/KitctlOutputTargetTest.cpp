// Where OUT may point: a regular file is replaced atomically, a link is followed and stays, a
// FIFO receives the bytes and stays a FIFO, a folder is refused, and "-" is standard output.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::test {
namespace {

namespace fs = std::filesystem;

enum class Afterwards { RegularFile, Link, Fifo, Folder };

Afterwards KindAt(const fs::path& path) {
    if (fs::is_symlink(path))
        return Afterwards::Link;
    if (fs::is_fifo(path))
        return Afterwards::Fifo;
    if (fs::is_directory(path))
        return Afterwards::Folder;
    return Afterwards::RegularFile;
}

// Holds the reading end of a FIFO open while kitctl writes, and drains it afterwards. What one
// command writes (at most 32512 bytes) fits into the pipe, so kitctl never waits for the reader.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoReader() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    std::string Drain() const {
        std::string bytes;
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

private:
    int fd_;
};

class KitctlOutputTargets : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        WriteBytes(in_, SavedFileBytes(SampleConfig(profile_), profile_, "in.dat"));
        // What the command writes into a regular file, to compare every other target with.
        ASSERT_EQ(RunKitctl({"--model", "tallow", GetParam(), in_, reference_}).exitCode, 0);
    }

    // The bytes convert writes carry the time of writing and the output's name.
    std::string Comparable(const std::string& bytes) const {
        if (std::string(GetParam()) != "convert")
            return bytes;
        std::string text = WithoutDateLine(bytes);
        const std::size_t nameStart = text.find("* @file\t\t\t\t");
        if (nameStart != std::string::npos)
            text.erase(nameStart, text.find("\r\n", nameStart) - nameStart);
        return text;
    }

    const ModelProfile& profile_ = ProfileFor(Model::Tallow);
    TempFolder folder_;
    const std::string in_ = folder_.File("in.dat");
    const std::string reference_ = folder_.File("reference");
};

TEST_P(KitctlOutputTargets, EachTargetGetsTheBytesAndKeepsItsKind) {
    const fs::path target = folder_.Path() / "target";
    const fs::path linkedFile = folder_.Path() / "linked";
    const struct {
        const char* what;
        std::function<void()> make;
        int exitCode;
        Afterwards afterwards;
        bool delivered; // the bytes reached the target (through a link: the file it points to)
    } cases[] = {
        {"new regular file", [] {}, 0, Afterwards::RegularFile, true},
        {"existing regular file", [&] { WriteBytes(target.string(), "old"); }, 0, Afterwards::RegularFile, true},
        {"link to a file",
         [&] {
             WriteBytes(linkedFile.string(), "old");
             fs::create_symlink("linked", target);
         },
         0, Afterwards::Link, true},
        {"dangling link: the file it names is made", [&] { fs::create_symlink("linked", target); }, 0, Afterwards::Link,
         true},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); }, 0, Afterwards::Fifo, true},
        {"link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(linkedFile.c_str(), 0600), 0);
             fs::create_symlink("linked", target);
         },
         0, Afterwards::Link, true},
        {"folder", [&] { fs::create_directory(target); }, 2, Afterwards::Folder, false},
    };
    const std::string expected = Comparable(ReadBytes(reference_));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const bool throughLink = fs::is_symlink(target);
        const fs::path receiver = throughLink ? linkedFile : target;
        const bool fifo = fs::is_fifo(receiver);
        const FifoReader reader(fifo ? receiver.string() : "/dev/null");

        const ProgramResult result =
            RunKitctl({"--model", "tallow", GetParam(), in_, target.string()}, {.timeoutSeconds = 30});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(KindAt(target), c.afterwards);
        if (fifo) {
            EXPECT_TRUE(fs::is_fifo(receiver)); // not replaced by a file
        }
        if (c.delivered) {
            EXPECT_EQ(Comparable(fifo ? reader.Drain() : ReadBytes(receiver.string())), expected);
        } else {
            EXPECT_EQ(result.ErrLines().size(), 1u) << result.err;
        }
        EXPECT_EQ(result.out, "");
        // Nothing else is left in the folder: no temporary file.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()),
                  3 + (throughLink ? 1 : 0));
        fs::remove_all(target);
        fs::remove(linkedFile);
    }
}

TEST_P(KitctlOutputTargets, DashWritesToStandardOutput) {
    const ProgramResult result = RunKitctl({"--model", "tallow", GetParam(), in_, "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Comparable(result.out), Comparable(ReadBytes(reference_)));
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

INSTANTIATE_TEST_SUITE_P(WritingCommands, KitctlOutputTargets, testing::Values("convert", "pack"),
                         [](const testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

} // namespace
} // namespace kit::test
