// One rule for every output of kitctl, checked as one table: each output (convert, pack, unpack,
// read and the legend's PDF, SVG and PNG) against each kind of target. A regular file is
// replaced atomically (a full disk keeps the old one), a link is followed and stays, a FIFO or
// a device (also through a link) is written straight into and stays what it is (a full device
// fails), a read-only file and a folder are refused, a name that is not UTF-8 is written byte
// for byte, and "-" is standard output. In a shared folder (as /tmp) another user's link or FIFO
// is refused as the kernel would refuse it.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/PlantedTargets.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include "file/FileNameText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace kit::test {
namespace {

namespace fs = std::filesystem;

enum class Source { Config, Image, Keyboard };

// One output of kitctl: its command line ("IN" and "OUT" stand for the paths) and the ending
// that OUT needs (the legend's names its format).
struct Output {
    const char* name;
    std::vector<std::string> command;
    const char* extension;
    Source source = Source::Config;
};

// How gtest names a failing case's parameter.
void PrintTo(const Output& output, std::ostream* stream) {
    *stream << output.name;
}

const Output kOutputs[] = {
    {"convert", {"convert", "IN", "OUT"}, ".dat"},
    {"pack", {"pack", "IN", "OUT"}, ".bin"},
    {"unpack", {"unpack", "IN", "OUT"}, ".dat", Source::Image},
    {"read", {"read", "OUT"}, ".dat", Source::Keyboard},
    {"legendPdf", {"legend", "IN", "OUT"}, ".pdf"},
    {"legendSvg", {"legend", "IN", "OUT"}, ".svg"},
    {"legendPng", {"legend", "IN", "OUT"}, ".png"},
};

// Equal bytes, or where they first differ: a legend sheet is too large to print whole.
testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
    if (got == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << got.size() << " bytes instead of " << expected.size()
                                       << ", the first difference at byte " << at;
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Reads a FIFO while kitctl writes into it, on a thread of its own: a legend sheet is larger
// than the pipe holds, and kitctl must not wait for good on a reader that reads too late.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { Run(); }) {}
    ~FifoReader() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Once the writer has ended: all it wrote.
    std::string Drain() {
        stop_ = true;
        thread_.join();
        return bytes_;
    }

private:
    void Run() {
        char buffer[65536];
        while (fd_ >= 0) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                bytes_.append(buffer, static_cast<std::size_t>(got));
            } else if (stop_) {
                return; // the writer has ended and the pipe is empty
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2)); // no writer yet, or nothing new
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::string bytes_;
    std::thread thread_;
};

// A device node of the test's own: never the machine's /dev/null or /dev/full, so that a kitctl
// that wrongly replaced its output could not break the machine (CI runs as root). Making one
// needs root; without it, false.
bool MakeDevice(const fs::path& path, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}
constexpr unsigned kNullMinor = 3; // as /dev/null: takes every byte
constexpr unsigned kFullMinor = 7; // as /dev/full: every write fails with ENOSPC

enum class Outcome {
    Delivered, // the bytes reached the target (a FIFO's reader; a link's file); nothing to read from a device
    Kept,      // refused: the old file's bytes are as they were
    Refused,   // refused, with nothing to compare (a folder, a device)
};

struct TargetCase {
    const char* what;
    const char* name; // the target's name in the folder, before the extension
    std::function<bool(const fs::path& target, const fs::path& linked)> make; // false: cannot be made here
    int exitCode;
    bool link;          // the target is a link, and stays one
    fs::file_type kind; // what the target (through a link: what it points to) is afterwards
    Outcome outcome;
    const char* mention = "";  // in the error line
    bool fullDisk = false;     // the child may write only half the output
    bool unprivileged = false; // the child may not write what root may
};

bool MakeOld(const fs::path& path) {
    WriteBytes(path.string(), "old");
    return true;
}

const std::string kNotUtf8 = "t\xff\xfe";

std::vector<TargetCase> TargetCases() {
    return {
        {"new regular file", "target", [](auto&, auto&) { return true; }, 0, false, fs::file_type::regular,
         Outcome::Delivered},
        {"existing regular file", "target", [](auto& t, auto&) { return MakeOld(t); }, 0, false, fs::file_type::regular,
         Outcome::Delivered},
        {"name that is not UTF-8", kNotUtf8.c_str(), [](auto&, auto&) { return true; }, 0, false,
         fs::file_type::regular, Outcome::Delivered},
        {"link to a file", "target",
         [](auto& t, auto& l) {
             fs::create_symlink(l.filename(), t);
             return MakeOld(l);
         },
         0, true, fs::file_type::regular, Outcome::Delivered},
        {"dangling link: the file it names is made", "target",
         [](auto& t, auto& l) {
             fs::create_symlink(l.filename(), t);
             return true;
         },
         0, true, fs::file_type::regular, Outcome::Delivered},
        {"FIFO", "target", [](auto& t, auto&) { return ::mkfifo(t.c_str(), 0600) == 0; }, 0, false, fs::file_type::fifo,
         Outcome::Delivered},
        {"link to a FIFO", "target",
         [](auto& t, auto& l) {
             fs::create_symlink(l.filename(), t);
             return ::mkfifo(l.c_str(), 0600) == 0;
         },
         0, true, fs::file_type::fifo, Outcome::Delivered},
        {"device node (as /dev/null)", "target", [](auto& t, auto&) { return MakeDevice(t, kNullMinor); }, 0, false,
         fs::file_type::character, Outcome::Delivered},
        {"link to a device node (as /dev/null)", "target",
         [](auto& t, auto& l) {
             fs::create_symlink(l.filename(), t);
             return MakeDevice(l, kNullMinor);
         },
         0, true, fs::file_type::character, Outcome::Delivered},
        {"full device (as /dev/full)", "target", [](auto& t, auto&) { return MakeDevice(t, kFullMinor); }, 2, false,
         fs::file_type::character, Outcome::Refused, "No space left on device"},
        {"link to a full device (as /dev/full)", "target",
         [](auto& t, auto& l) {
             fs::create_symlink(l.filename(), t);
             return MakeDevice(l, kFullMinor);
         },
         2, true, fs::file_type::character, Outcome::Refused, "No space left on device"},
        {"full disk: an existing file", "target", [](auto& t, auto&) { return MakeOld(t); }, 2, false,
         fs::file_type::regular, Outcome::Kept, "", true},
        {"read-only existing file", "target",
         [](auto& t, auto&) {
             MakeOld(t);
             fs::permissions(t, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return true;
         },
         2, false, fs::file_type::regular, Outcome::Kept, "Permission denied", false, true},
        {"folder", "target", [](auto& t, auto&) { return fs::create_directory(t); }, 2, false, fs::file_type::directory,
         Outcome::Refused, "Is a directory"},
    };
}

class KitctlOutputTargets : public testing::TestWithParam<Output> {
protected:
    void SetUp() override {
        // Qt embeds a PDF's fonts in the order of a hash table, seeded anew in every process
        // unless this says otherwise: with it, one sheet gives the same bytes every time.
        ::setenv("QT_HASH_SEED", "0", 1);
        const ModelProfile& profile = ProfileFor(Model::Tallow);
        WriteBytes(in_, SavedFileBytes(SampleConfig(profile), profile, "in.dat"));
        ASSERT_EQ(RunKitctl({"--model", "tallow", "pack", in_, image_}).exitCode, 0);
        // For the child that runs as another user.
        for (const std::string& input : {in_, image_})
            fs::permissions(input, fs::perms::others_read, fs::perm_options::add);
        if (GetParam().source == Source::Keyboard) {
            runtime_.emplace();
            keyboard_.emplace("tallow", runtime_->File("flash.bin"));
            ASSERT_TRUE(keyboard_->Attached());
            ASSERT_EQ(RunKitctl({"--model", "tallow", "write", in_}).exitCode, 0);
        }
        // What the output is in a new regular file, to compare every other target with.
        const ProgramResult reference = Run(reference_);
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
    }

    void TearDown() override { ::unsetenv("QT_HASH_SEED"); }

    std::vector<std::string> Args(const std::string& out) const {
        std::vector<std::string> args{"--model", "tallow"};
        for (const std::string& arg : GetParam().command)
            args.push_back(arg == "IN"    ? (GetParam().source == Source::Image ? image_ : in_)
                           : arg == "OUT" ? out
                                          : arg);
        return args;
    }

    ProgramResult Run(const std::string& out, ProgramOptions options = {}) const {
        options.timeoutSeconds = 60;
        return RunKitctl(Args(out), options);
    }

    bool IsLegend() const { return GetParam().command.front() == "legend"; }

    // A configuration file carries the time of writing and its own name; a PDF its creation time.
    std::string Comparable(std::string bytes) const {
        if (std::string(GetParam().extension) == ".dat") {
            bytes = WithoutDateLine(bytes);
            const std::size_t nameStart = bytes.find("* @file\t\t\t\t");
            if (nameStart != std::string::npos)
                bytes.erase(nameStart, bytes.find("\r\n", nameStart) - nameStart);
        }
        if (std::string(GetParam().extension) == ".pdf")
            bytes = std::regex_replace(bytes, std::regex(R"(/CreationDate \(D:\d+Z\))"), "");
        return bytes;
    }

    // What kitctl says on stderr when it succeeds: the legend names each sheet, the rest nothing.
    std::string SuccessMessage(const std::string& out) const {
        return IsLegend() ? "kitctl: written " + MessageFileName(out) + "\n" : "";
    }

    TempFolder folder_;
    const std::string in_ = folder_.File("in.dat");
    const std::string image_ = folder_.File("in.bin");
    const std::string reference_ = folder_.File(std::string("reference") + GetParam().extension);
    std::optional<PrivateRuntime> runtime_;
    std::optional<Kitemu> keyboard_;
};

TEST_P(KitctlOutputTargets, EachTargetGetsTheBytesOrIsRefusedAndKeepsItsKind) {
    const std::string expected = Comparable(ReadBytes(reference_));
    const std::string extension = GetParam().extension;
    const fs::path linked = folder_.Path() / ("linked" + extension);
    for (const TargetCase& c : TargetCases()) {
        SCOPED_TRACE(c.what);
        const fs::path target = folder_.Path() / (c.name + extension);
        const std::set<std::string> before = NamesIn(folder_.Path());
        if (!c.make(target, linked)) {
            std::cout << "[ NOTE     ] " << GetParam().name << ", " << c.what << ": cannot be made here (needs root)\n";
            fs::remove(target);
            fs::remove(linked);
            continue;
        }
        // Root may write any file: a read-only one is refused only to a user. The keyboard's
        // socket is root's alone, so read cannot run as another user.
        if (c.unprivileged && GetParam().source == Source::Keyboard && ::geteuid() == 0) {
            std::cout << "[ NOTE     ] read, " << c.what << ": not run as root (kitemu's socket is root's alone)\n";
            fs::remove_all(target);
            continue;
        }
        const fs::path receiver = c.link ? linked : target;
        std::optional<FifoReader> reader;
        if (fs::is_fifo(receiver))
            reader.emplace(receiver.string());
        ProgramOptions options;
        if (c.fullDisk)
            options.fileSizeLimit = static_cast<long>(ReadBytes(reference_).size() / 2);
        if (c.unprivileged) {
            options.unprivileged = true;
            fs::permissions(folder_.Path(), fs::perms::all); // the rename would be allowed: the rule refuses
        }

        const ProgramResult result = Run(target.string(), options);
        fs::permissions(folder_.Path(), fs::perms::owner_all);

        ASSERT_NE(result.exitCode, 126) << "cannot run the child as an unprivileged user";
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(fs::is_symlink(target), c.link);
        EXPECT_EQ(fs::status(target).type(), c.kind);
        switch (c.outcome) {
        case Outcome::Delivered:
            EXPECT_EQ(result.err, SuccessMessage(target.string()));
            if (reader) {
                EXPECT_TRUE(SameBytes(Comparable(reader->Drain()), expected));
            } else if (c.kind == fs::file_type::regular && fs::is_regular_file(receiver)) {
                EXPECT_TRUE(SameBytes(Comparable(ReadBytes(receiver.string())), expected));
            } else if (c.kind == fs::file_type::regular) {
                ADD_FAILURE() << "no file " << MessageFileName(receiver.string());
            }
            break;
        case Outcome::Kept:
            EXPECT_EQ(fs::is_regular_file(receiver) ? ReadBytes(receiver.string()) : "(none)", "old");
            [[fallthrough]];
        case Outcome::Refused:
            EXPECT_EQ(result.ErrLines().size(), 1u) << result.err; // kitctl's own line, nothing from a library
            EXPECT_EQ(result.err.rfind("kitctl: cannot write '" + MessageFileName(target.string()) + "': ", 0), 0u)
                << result.err;
            EXPECT_NE(result.err.find(c.mention), std::string::npos) << result.err;
            break;
        }
        if (c.unprivileged) {
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        // Nothing is new but the target and what it points to: no temporary file left, no file
        // of another name (such as the name with U+FFFD in place of a byte that is not UTF-8).
        std::set<std::string> expectedNames = before;
        for (const fs::path& made : {target, linked}) {
            if (fs::exists(fs::symlink_status(made)))
                expectedNames.insert(made.filename().string());
        }
        EXPECT_EQ(NamesIn(folder_.Path()), expectedNames);

        reader.reset();
        fs::remove_all(target);
        fs::remove(linked);
    }
}

// Another user plants the output's name in a shared folder: kitctl follows the links itself, so
// it keeps to the kernel's rule for them, and nothing is written where it refuses.
TEST_P(KitctlOutputTargets, InASharedFolderFollowsOnlyWhatTheKernelWould) {
    if (const std::string why = PlantingFolders::SkipReason(); !why.empty())
        GTEST_SKIP() << why;
    const std::string expected = Comparable(ReadBytes(reference_));
    for (const PlantedCase& c : PlantedCases()) {
        SCOPED_TRACE(c.what);
        const PlantingFolders folders;
        const std::string out = c.plant(folders, GetParam().extension);
        const fs::file_type planted = fs::symlink_status(out).type();
        const std::set<std::string> before = NamesIn(fs::path(out).parent_path());
        std::optional<FifoReader> reader; // so that a kitctl that writes into the FIFO does not wait
        if (c.fifo)
            reader.emplace(out);

        const ProgramResult result = Run(out);

        EXPECT_EQ(fs::symlink_status(out).type(), planted) << "the link or FIFO stays";
        EXPECT_EQ(NamesIn(fs::path(out).parent_path()), before) << "no temporary file left";
        if (c.refused) {
            EXPECT_EQ(result.exitCode, 2) << result.err;
            EXPECT_EQ(result.err.rfind("kitctl: cannot write '" + MessageFileName(out) + "': it is ", 0), 0u)
                << result.err;
            EXPECT_NE(result.err.find(c.fifo ? "another user's FIFO or device in a shared folder"
                                             : "a link that another user made in a shared folder"),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(result.ErrLines().size(), 1u) << result.err;
            EXPECT_EQ(ReadBytes(folders.Victim()), PlantingFolders::kVictimBytes);
            if (reader) {
                EXPECT_EQ(reader->Drain(), "");
            }
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(SameBytes(Comparable(ReadBytes(folders.Victim())), expected)) << "written through the link";
        }
    }
}

TEST_P(KitctlOutputTargets, DashWritesToStandardOutput) {
    const ProgramResult result = Run("-");
    if (IsLegend()) {
        // The extension names the format: "-" has none.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("name it .pdf, .svg or .png"), std::string::npos) << result.err;
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(SameBytes(Comparable(result.out), Comparable(ReadBytes(reference_))));
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, KitctlOutputTargets, testing::ValuesIn(kOutputs),
                         [](const testing::TestParamInfo<Output>& param) { return std::string(param.param.name); });

} // namespace
} // namespace kit::test
