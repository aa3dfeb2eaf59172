// Every failure: exit 2, one line on stderr naming the file (or argument) and the reason, and
// no output file created or changed.
#include "file/InputFile.h"
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::test {
namespace {

// Runs kitctl as a child process on inputs, arguments and outputs that must fail, then checks the
// exit code, the text on stderr and the state of the disk. The KitctlErrors fixture fills a
// temporary folder with one good file and several bad ones, and a table of cases passes them to
// the program, with FilesIn taking the folder's names before and after. The later tests build
// folders of their own, since they change permissions, links or limits. FilesIn sees names only,
// so tests that overwrite a file also compare its bytes.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // The iterator does not enter subfolders and returns entries in no set order; the set makes
    // two listings comparable.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Each test gets its own fixture object and therefore its own folder. The fixture holds what the
// failing commands are given, and nothing in it may be changed by a run.
class KitctlErrors : public testing::Test {
protected:
    void SetUp() override {
        // A valid Tallow file, so that cases about the output or the arguments cannot fail because
        // of their input.
        WriteBytes(in_, SavedFileBytes(SampleConfig(ProfileFor(Model::Tallow)), ProfileFor(Model::Tallow), "in.dat"));
        WriteBytes(shortImage_, std::string(100, '\0'));
        // The size is right for a Brindle image but not for the Quill, which wants 21248 bytes;
        // the size is what gives the wrong model away.
        WriteBytes(brindleImage_, std::string(32512, '\0'));
        std::filesystem::create_directory(folder_.Path() / "sub");
        // Opening a FIFO for reading normally blocks until a writer comes, so a program that just
        // opened it would hang. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0); // nobody ever writes into it
        // resize_file needs a file that exists, hence the empty one first.
        WriteBytes(huge_, "");
        std::filesystem::resize_file(huge_, kMaxInputFileBytes + 1); // sparse: no disk is used
    }

    // Must stay the first member: members are initialised in the order of declaration, and each
    // path below calls folder_.File.
    TempFolder folder_;
    const std::string in_ = folder_.File("in.dat");
    // Never created, and neither is out_: a run that left out.dat behind would show up in the
    // folder listing.
    const std::string missing_ = folder_.File("missing.dat");
    const std::string out_ = folder_.File("out.dat");
    const std::string shortImage_ = folder_.File("short.bin");
    const std::string brindleImage_ = folder_.File("brindle.bin");
    const std::string fifo_ = folder_.File("pipe.dat");
    const std::string huge_ = folder_.File("huge.dat");
};

// All cases share one folder. That works because each must leave it as it was, so no case can
// prepare or spoil the next.
TEST_F(KitctlErrors, EachFailureIsOneLineNamingWhatFailedAndExitTwo) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        // Each of these must occur somewhere in the error line. An empty list still leaves the
        // exit code, the single line and its prefix to be checked.
        std::vector<std::string> mentions;
    } cases[] = {
        {"convert: missing input",
         {"--model", "tallow", "convert", missing_, out_},
         {"'" + missing_ + "'", "No such file or directory"}},
        {"pack: missing input", {"--model", "tallow", "pack", missing_, out_}, {"'" + missing_ + "'"}},
        {"unpack: missing input", {"--model", "tallow", "unpack", missing_, out_}, {"'" + missing_ + "'"}},
        {"show: missing input", {"--model", "tallow", "show", missing_}, {"'" + missing_ + "'"}},
        {"check: missing input", {"--model", "tallow", "check", missing_}, {"'" + missing_ + "'"}},
        {"input is a folder",
         {"--model", "tallow", "show", folder_.File("sub")},
         {"'" + folder_.File("sub") + "'", "Is a directory"}},
        {"input is a FIFO without a writer",
         {"--model", "tallow", "convert", fifo_, out_},
         {"cannot read '" + fifo_ + "'", "it is a FIFO, not a regular file"}},
        {"check of a FIFO", {"--model", "tallow", "check", fifo_}, {"'" + fifo_ + "'", "FIFO"}},
        {"image is a FIFO", {"--model", "tallow", "unpack", fifo_, out_}, {"'" + fifo_ + "'", "FIFO"}},
        {"input is a device",
         {"--model", "tallow", "show", "/dev/null"},
         {"cannot read '/dev/null'", "it is a device, not a regular file"}},
        {"input is an endless device",
         {"--model", "tallow", "check", "/dev/zero"},
         {"cannot read '/dev/zero'", "it is a device, not a regular file"}},
        {"input larger than the bound",
         {"--model", "tallow", "show", huge_},
         {"'" + huge_ + "'", "larger than 64 MiB"}},
        {"image larger than the bound", {"--model", "tallow", "unpack", huge_, out_}, {"'" + huge_ + "'", "64 MiB"}},
        {"name with a line break, a control character and a byte that is not UTF-8",
         {"--model", "tallow", "show", folder_.File("a\nb\x1b\xff.dat")},
         {"'" + folder_.File("a\\nb\\x1b\\xff.dat") + "'", "No such file or directory"}},
        {"output folder missing",
         {"--model", "tallow", "convert", in_, folder_.File("nowhere/out.dat")},
         {"'" + folder_.File("nowhere/out.dat") + "'", "No such file or directory"}},
        {"output folder is a file",
         {"--model", "tallow", "pack", in_, folder_.File("in.dat/out.bin")},
         {"'" + folder_.File("in.dat/out.bin") + "'", "Not a directory"}},
        {"output is a folder",
         {"--model", "tallow", "convert", in_, folder_.File("sub")},
         {"'" + folder_.File("sub") + "'", "Is a directory"}},
        {"output is a folder's '.'",
         {"--model", "tallow", "convert", in_, folder_.File("sub/.")},
         {"'" + folder_.File("sub/.") + "'", "Is a directory"}},
        {"image too short",
         {"--model", "tallow", "unpack", shortImage_, out_},
         {"'" + shortImage_ + "'", "100 bytes", "32512"}},
        {"image of another model",
         {"--model", "quill", "unpack", brindleImage_, out_},
         {"'" + brindleImage_ + "'", "21248"}},
        {"unknown model", {"--model", "walnut", "convert", in_, out_}, {"walnut", "brindle, sorrel, tallow or quill"}},
        {"no model", {"convert", in_, out_}, {"--model"}},
        {"no arguments", {}, {}},
        {"no command", {"--model", "tallow"}, {}},
        {"unknown command", {"--model", "tallow", "frobnicate", in_}, {"frobnicate"}},
        {"output missing", {"--model", "tallow", "convert", in_}, {"OUT"}},
        {"extra argument", {"--model", "tallow", "show", in_, "surplus"}, {"surplus"}},
        {"extra argument with a line break", {"--model", "tallow", "show", in_, "sur\nplus"}, {"sur\\nplus"}},
    };
    // Taken after SetUp, so it holds in.dat, short.bin, brindle.bin, pipe.dat, huge.dat and sub,
    // but neither missing.dat nor out.dat.
    const std::set<std::string> before = FilesIn(folder_.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The time limit turns a hang, on the FIFO or on the endless /dev/zero, into a failed
        // case.
        const ProgramResult result = RunKitctl(c.args, {.timeoutSeconds = 30});
        EXPECT_EQ(result.exitCode, 2);
        // Fatal, because the next line reads element 0. This also shows that a line break in a
        // file name is escaped: printed raw, it would make two lines.
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        const std::string line = result.ErrLines()[0];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(line.rfind("kitctl: ", 0), 0u) << line;
        for (const std::string& mention : c.mentions)
            EXPECT_NE(line.find(mention), std::string::npos) << line;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(FilesIn(folder_.Path()), before); // nothing created, no temporary file left
    }
}

// Both commands are cut off while writing over an existing file, and the old bytes must survive.
// The last part repeats the check for a failure that comes before any output is written.
TEST(KitctlOutput, AFailedWriteLeavesTheExistingOutputAsItWas) {
    const TempFolder folder;
    const std::string in = folder.File("in.dat");
    const std::string out = folder.File("out.dat");
    WriteBytes(in, SavedFileBytes(SampleConfig(ProfileFor(Model::Sorrel)), ProfileFor(Model::Sorrel), "in.dat"));
    const std::string previous = "previous contents\r\n";
    WriteBytes(out, previous);

    // The file size limit stops the write part-way through, as a full disk would.
    for (const char* command : {"convert", "pack"}) {
        SCOPED_TRACE(command);
        // A Sorrel image has 32512 bytes, so pack cannot finish within 4096.
        const ProgramResult result = RunKitctl({"--model", "sorrel", command, in, out}, {.fileSizeLimit = 4096});
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find("'" + out + "'"), std::string::npos) << result.err;
        EXPECT_EQ(ReadBytes(out), previous);
        // The exact set of names also catches a partly written temporary file left beside the
        // output.
        EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"in.dat", "out.dat"}));
    }

    // A failure before writing (an image of the wrong size) does not touch it either.
    WriteBytes(folder.File("short.bin"), "short");
    // Five bytes instead of 32512, and no file size limit this time, so the size of the image is
    // the only reason to fail.
    EXPECT_EQ(RunKitctl({"--model", "sorrel", "unpack", folder.File("short.bin"), out}).exitCode, 2);
    EXPECT_EQ(ReadBytes(out), previous);
}

// As root (CI runs as root) the child runs as an unprivileged user, so the folder's missing
// write permission applies to it.
TEST(KitctlOutput, AReadOnlyFolderIsReportedAndLeftAlone) {
    const TempFolder folder;
    namespace fs = std::filesystem;
    // Read and enter, but no write. The bits for others serve the unprivileged child when root
    // owns the folder, those for the owner an ordinary user running the tests.
    const fs::perms readAndEnter =
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec;
    const std::string in = folder.File("in.dat");
    WriteBytes(in, SavedFileBytes(SampleConfig(ProfileFor(Model::Tallow)), ProfileFor(Model::Tallow), "in.dat"));
    // The child must be able to read the input, or the command would fail there and never reach
    // the locked folder.
    fs::permissions(in, fs::perms::others_read, fs::perm_options::add);
    const fs::path locked = folder.Path() / "locked";
    fs::create_directory(locked);
    // Has to come before the permissions are taken away: without write permission an ordinary user
    // could not create the file.
    WriteBytes((locked / "out.dat").string(), "previous");
    fs::permissions(locked, readAndEnter);
    // The paths to in.dat and to locked both lead through this folder, so the child needs to enter
    // it too. It comes last because it removes write permission here as well.
    fs::permissions(folder.Path(), readAndEnter);

    const ProgramResult result =
        RunKitctl({"--model", "tallow", "convert", in, (locked / "out.dat").string()}, {.unprivileged = true});
    // Restored before the first assertion: a failed ASSERT leaves the test at once, and entries of
    // a folder without write permission cannot be deleted.
    fs::permissions(locked, fs::perms::owner_all);
    fs::permissions(folder.Path(), fs::perms::owner_all);
    // 126 stands for a child that could not be started as another user, which says nothing about
    // kitctl, so it is told apart from the expected 2.
    ASSERT_NE(result.exitCode, 126) << "cannot run the child as an unprivileged user";
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes((locked / "out.dat").string()), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1); // no temporary file
}

// Converts onto a symbolic link. The link must still be a link afterwards, while the file it
// points to has new bytes and its old mode.
TEST(KitctlOutput, ReplacingAFileKeepsItsPermissionsAndWritesThroughALink) {
    const TempFolder folder;
    const std::string in = folder.File("in.dat");
    WriteBytes(in, SavedFileBytes(SampleConfig(ProfileFor(Model::Tallow)), ProfileFor(Model::Tallow), "in.dat"));
    const std::string target = folder.File("target.dat");
    WriteBytes(target, "old");
    // Mode 0640, which differs from the 0644 a new file gets under the common umask 022, so
    // replacing the file without copying its mode would be noticed.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    std::filesystem::create_symlink(target, folder.Path() / "link.dat");

    ASSERT_EQ(RunKitctl({"--model", "tallow", "convert", in, folder.File("link.dat")}).exitCode, 0);
    // is_symlink looks at the link itself and does not follow it; a plain file put in its place
    // would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.dat"));
    EXPECT_NE(ReadBytes(target), "old");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::owner_write |
                                                                 std::filesystem::perms::group_read);
}

// Without room for its input, kitctl says so in one line instead of "std::bad_alloc". The
// limit leaves room for the program and its libraries (a file command loads no Qt: about 10 MiB
// of address space) but not for a 60 MB input as well.
TEST(KitctlMemory, RunningOutOfMemoryIsOneClearLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit allows";
#endif
    const TempFolder folder;
    const std::string in = folder.File("big.dat");
    // Eleven bytes, so the loop stops after 5,454,546 records at 60,000,006 bytes. That is below
    // the 64 MiB bound (67,108,864), so the file is not refused for its size and the command gets
    // as far as needing the memory.
    const std::string record = "<90 1 5 >\r\n";
    std::string bytes;
    for (std::size_t size = 0; size < 60'000'000; size += record.size())
        bytes += record;
    WriteBytes(in, bytes);
    bytes = {};

    // 40 MiB is 41,943,040 bytes, less than the input alone.
    const ProgramResult result = RunKitctl({"--model", "tallow", "show", in}, {.addressSpaceLimit = 40L << 20});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "kitctl: not enough memory to finish the command\n");
    EXPECT_EQ(result.out, "");
}

// Asks for help in both places: before any command for the overall text, and after show for that
// command's own options, of which --json is one.
TEST(KitctlHelp, DocumentsEveryCommandAndExitsZero) {
    const ProgramResult help = RunKitctl({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"--model", "convert", "pack", "unpack", "show", "check", "Exit codes"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    const ProgramResult commandHelp = RunKitctl({"show", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    EXPECT_NE(commandHelp.out.find("--json"), std::string::npos) << commandHelp.out;
}

} // namespace
} // namespace kit::test
