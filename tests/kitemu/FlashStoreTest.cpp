// kitemu's state file: what it refuses to load, and the temporary files of earlier runs that it
// clears away at start.
#include "FlashStore.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit::test {
namespace {

namespace fs = std::filesystem;

// The size is also spelled out in the message expected for the oversized file, so the two change
// together.
constexpr std::size_t kImageBytes = 32512;

TEST(FlashStore, RefusesWhatIsNotARegularFileAtOnceNamingItsKind) {
    const TempFolder folder;
    // Opening a FIFO for reading normally blocks until a writer comes, so a Load that opened it
    // before looking at its kind would hang here.
    ASSERT_EQ(::mkfifo(folder.File("pipe.bin").c_str(), 0600), 0); // without a writer
    fs::create_directory(folder.Path() / "folder.bin");
    // The relative target is resolved from the link's own folder. Load must judge what the link
    // leads to, yet name the link in its message.
    fs::create_symlink("folder.bin", folder.Path() / "link.bin");
    const struct {
        std::string path;
        std::string mentions;
    } cases[] = {
        {folder.File("folder.bin"), "is a folder"},
        {folder.File("link.bin"), "is a folder"},
        {folder.File("pipe.bin"), "is a FIFO"},
        {"/dev/null", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        emu::FlashStore store(c.path, kImageBytes);
        std::string error;
        EXPECT_FALSE(store.Load(error));
        EXPECT_EQ(error, "cannot use '" + c.path + "' as the state file: it " + c.mentions);
    }
}

// The size alone must decide: reading 1 TiB into memory first would exhaust the machine or take
// far too long.
TEST(FlashStore, AFileFarBeyondTheImageIsRefusedUnread) {
    const TempFolder folder;
    const std::string state = folder.File("huge.bin");
    WriteBytes(state, "");
    // 1 << 40 is the 1099511627776 in the message. The shift needs the wide type, as it would
    // overflow an int.
    fs::resize_file(state, std::uintmax_t{1} << 40); // sparse: no disk is used
    emu::FlashStore store(state, kImageBytes);
    std::string error;
    EXPECT_FALSE(store.Load(error));
    EXPECT_EQ(error, "'" + state +
                         "' holds 1099511627776 bytes; this keyboard's image has 32512 (a state file of "
                         "another model?)");
}

TEST(FlashStore, NamesInMessagesStayOnOneLine) {
    const TempFolder folder;
    const std::string state = folder.File("odd\nname\xff.bin");
    // Five bytes instead of 32512 make Load fail, which is how the odd name gets into a message.
    WriteBytes(state, "short");
    emu::FlashStore store(state, kImageBytes);
    std::string error;
    EXPECT_FALSE(store.Load(error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The newline must appear as a backslash and an n, and the byte 0xff as the four characters
    // \xff.
    EXPECT_NE(error.find("odd\\nname\\xff.bin"), std::string::npos) << error;
}

// Gives the number of a process that has ended. The wait matters: until its parent collects it, an
// ended child still holds its number and would pass for a running process.
pid_t FinishedProcess() {
    const pid_t pid = ::fork();
    // _exit leaves without running the exit handlers or flushing the output buffers copied from
    // the test program.
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(FlashStore, AtStartRemovesOnlyTheLeftoversOfEndedRuns) {
    const TempFolder folder;
    const std::string state = folder.File("tallow.bin");
    const std::string dead = state + ".tmp-" + std::to_string(FinishedProcess());
    // This process has not committed anything yet, so a file with its number can only be left over
    // and has to go, although the process is running.
    const std::string ownNumber = state + ".tmp-" + std::to_string(::getpid()); // an earlier run with our number
    const std::string running = state + ".tmp-" + std::to_string(::getppid());  // another kitemu, committing now
    // Its process has ended too, but the name belongs to another state file, so this store must
    // leave it alone.
    const std::string otherState = folder.File("quill.bin.tmp-") + std::to_string(FinishedProcess());
    const std::string deadUnique = dead + "-a1B2c3"; // as commits name their temporary files now
    const std::string notOurs = state + ".tmp-notes";
    // Starts with digits but is neither a bare number nor a number followed by a dash, so reading
    // just the leading 12 would delete a stranger's file.
    const std::string notOursEither = state + ".tmp-12x";
    for (const std::string& path : {state, dead, deadUnique, ownNumber, running, otherState, notOurs, notOursEither})
        WriteBytes(path, "x");

    emu::FlashStore(state, kImageBytes).RemoveLeftoverTemporaries();

    for (const std::string& removed : {dead, deadUnique, ownNumber})
        EXPECT_FALSE(fs::exists(removed)) << removed;
    for (const std::string& kept : {state, running, otherState, notOurs, notOursEither})
        EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST(FlashStore, AFailedCommitKeepsTheStoredImageAndSaysWhichFile) {
    const TempFolder folder;
    const std::string state = folder.File("tallow.bin");
    emu::FlashStore store(state, kImageBytes);
    const std::vector<std::uint8_t> first(kImageBytes, 1);
    std::string error;
    ASSERT_TRUE(store.Commit(first, error)) << error;

    const std::vector<std::uint8_t> second(kImageBytes, 2);
    {
        // Writing fails after 16256 of the 32512 bytes. The block ends the limit's life before the
        // files are checked and the next commit is tried.
        const FileSizeLimit limit(kImageBytes / 2); // the disk fills up half-way
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(store.Commit(second, error));
    }
    EXPECT_EQ(error, "cannot store '" + state + "': File too large");
    // The image in memory must change only once the file has been replaced, or it would disagree
    // with what the next start loads.
    EXPECT_EQ(store.Image(), first);
    EXPECT_EQ(ReadBytes(state), std::string(kImageBytes, '\1'));
    // The one entry left in the folder is the state file itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1) << "no temporary left";

    // The temporary file goes into the state file's own folder, so a missing folder already fails
    // at that step, with a different message.
    const std::string noFolder = folder.File("missing/tallow.bin");
    EXPECT_FALSE(emu::FlashStore(noFolder, kImageBytes).Commit(second, error));
    EXPECT_EQ(error, "cannot create a temporary file beside '" + noFolder + "': No such file or directory");
}

// In a folder that others may write, a link planted where the temporary file would go (the name
// holds the process number, which anyone can see) must not have a commit write through it.
TEST(FlashStore, ACommitNeverWritesThroughAPlantedLink) {
    const TempFolder folder;
    const std::string state = folder.File("tallow.bin");
    const std::string victim = folder.File("victim");
    WriteBytes(victim, "someone else's file");
    // Both links use this process's number, one with the bare name and one with the dash that
    // precedes the unique part.
    for (const std::string& planted :
         {state + ".tmp-" + std::to_string(::getpid()), state + ".tmp-" + std::to_string(::getpid()) + "-"}) {
        fs::create_symlink(victim, planted);
    }
    emu::FlashStore store(state, kImageBytes);
    std::string error;
    // Refusing to commit would not be enough: the links must not stop the new image from being
    // stored.
    ASSERT_TRUE(store.Commit(std::vector<std::uint8_t>(kImageBytes, 7), error)) << error;
    EXPECT_TRUE(ReadBytes(victim) == "someone else's file") << "the victim was written";
    // Renaming a link moves the link itself, so a commit that used a planted one would leave the
    // state file as a link to the victim.
    EXPECT_FALSE(fs::is_symlink(state));
    EXPECT_TRUE(ReadBytes(state) == std::string(kImageBytes, '\7'));
}

} // namespace
} // namespace kit::test
