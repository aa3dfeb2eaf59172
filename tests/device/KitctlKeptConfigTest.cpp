// What kitctl keeps of the keyboards' configurations, against kitemu: the name an emulated
// keyboard keeps across restarts (its state file's), write --backup, the history every verified
// write adds to, and restore.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace kit {
namespace {

// Runs kitctl as a program against kitemu keyboards and judges it by exit codes, output and the
// image files the emulators store. A test starts one or more keyboards on state files in a private
// folder, writes one of two differing configurations, kExample or the fixture's other_, and uses
// diff to tell which one a keyboard or a backup holds. The history kitctl keeps goes under the
// folder that XDG_STATE_HOME names for the test, so the number of entries restore lists follows
// from the test's own writes.
constexpr Model kModel = Model::Tallow;
const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

test::ProgramResult Tallow(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "tallow"});
    return test::RunKitctl(args);
}

// Contains the emulator's process ID, so it must be built anew after a restart; the state:
// identity stays the same.
std::string Selector(const test::Kitemu& keyboard) {
    return "emu:tallow-" + std::to_string(keyboard.Pid());
}

// A final newline adds no empty line: "a\nb\n" gives two lines and empty text gives none, so the
// size can stand for the number of entries listed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class KitctlKeptConfigTest : public ::testing::Test {
protected:
    KitctlKeptConfigTest() {
        test::WriteBytes(other_,
                         test::SavedFileBytes(test::SampleConfig(ProfileFor(kModel)), ProfileFor(kModel), "other.dat"));
    }

    // Whether the keyboard holds the configuration of file.
    static bool Holds(const std::string& file, const std::string& selector) {
        // False also when diff itself fails, since any exit code but 0 counts as not holding the
        // file.
        return Tallow({"diff", file, "@" + selector}).exitCode == 0;
    }

    test::PrivateRuntime runtime_;
    test::FolderInEnvironment state_{"XDG_STATE_HOME"};
    // Must stay declared after runtime_, whose folder it names: members are initialised in the
    // order of their declaration.
    const std::string other_ = runtime_.File("other.dat"); // another configuration than kExample's
};

TEST_F(KitctlKeptConfigTest, AnEmulatedKeyboardIsNamedByItsStateFileAcrossRestarts) {
    test::Kitemu first("tallow", runtime_.File("till-1.bin"));
    // Held by pointer so that the test can end this emulator midway and start another on the same
    // state file.
    auto second = std::make_unique<test::Kitemu>("tallow", runtime_.File("till-2.bin"));
    ASSERT_TRUE(first.Attached() && second->Attached());

    auto devices = nlohmann::json::parse(Tallow({"devices", "--json"}).out)["devices"];
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]["identity"], "state:till-1");
    EXPECT_EQ(devices[1]["identity"], "state:till-2");
    EXPECT_EQ(devices[1]["serial"], nullptr);
    EXPECT_EQ(devices[1]["port"], nullptr);

    ASSERT_EQ(Tallow({"write", kExample, "--device", "state:till-2"}).exitCode, 0);
    // The image of till-1 staying empty shows that the identity alone picked the right one of two
    // attached keyboards.
    EXPECT_TRUE(test::ReadStoredImage(runtime_.File("till-1.bin")).empty());
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("till-2.bin")).empty());

    // Started again it has another process and selector, but the same name and history; the
    // note that named it went with the process.
    const std::string note = runtime_.File("kitemu/tallow-" + std::to_string(second->Pid()) + ".state");
    // Checked while the emulator runs, so that its absence after the reset means it was removed
    // and not that the path was wrong.
    EXPECT_EQ(::access(note.c_str(), F_OK), 0);
    second.reset();
    EXPECT_EQ(::access(note.c_str(), F_OK), -1);
    test::Kitemu again("tallow", runtime_.File("till-2.bin"));
    ASSERT_TRUE(again.Attached());
    devices = nlohmann::json::parse(Tallow({"devices", "--json"}).out)["devices"];
    EXPECT_EQ(devices[1]["selector"], Selector(again));
    EXPECT_EQ(devices[1]["identity"], "state:till-2");
    // Without a number restore only lists. The one line is the write made under the former
    // process, found again through the identity.
    const auto kept = Tallow({"restore", "--device", "state:till-2"});
    EXPECT_EQ(Lines(kept.out).size(), 1u) << kept.out << kept.err;
}

TEST_F(KitctlKeptConfigTest, BackupSavesWhatTheKeyboardHeldBeforeTheWrite) {
    test::Kitemu keyboard("tallow", runtime_.File("till.bin"));
    ASSERT_TRUE(keyboard.Attached());
    ASSERT_EQ(Tallow({"write", kExample}).exitCode, 0);

    const std::string backup = runtime_.File("before.dat");
    const auto written = Tallow({"write", other_, "--backup", backup});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // Equal to kExample and not to other_, so the backup was taken before the new configuration
    // went in.
    EXPECT_EQ(Tallow({"diff", kExample, backup}).exitCode, 0);
    EXPECT_TRUE(Holds(other_, Selector(keyboard)));
    // The backup is the way back.
    ASSERT_EQ(Tallow({"write", backup}).exitCode, 0);
    EXPECT_TRUE(Holds(kExample, Selector(keyboard)));
}

// The keyboard is written only once its configuration is safe: a backup that cannot be read or
// saved whole leaves it as it was.
TEST_F(KitctlKeptConfigTest, NothingIsWrittenWhenTheBackupCannotBeSavedWhole) {
    struct Case {
        const char* name;
        std::string backup;
        std::vector<std::string> fault; // for the keyboard
        int exitCode;
    };
    std::filesystem::create_directory(runtime_.File("folder"));
    // /dev/full can be opened but fails each write as if the disk were full, so that case gets
    // further than the two whose path cannot be opened as a file. Trouble with the backup file
    // exits with 2, a failed read of the keyboard with 1.
    const Case cases[] = {
        {"DiskFull", "/dev/full", {}, 2},
        {"NoSuchFolder", runtime_.File("missing/before.dat"), {}, 2},
        {"AFolder", runtime_.File("folder"), {}, 2},
        {"ReadFails", runtime_.File("before.dat"), {"--fault", "fail-read"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A state file for each case, so no case starts from what an earlier one stored.
        const std::string flash = runtime_.File(std::string(c.name) + ".bin");
        {
            // Stores kExample without a fault and ends with this block, before the keyboard with
            // the case's fault starts on the same state file.
            test::Kitemu keyboard("tallow", flash);
            ASSERT_TRUE(keyboard.Attached());
            ASSERT_EQ(Tallow({"write", kExample}).exitCode, 0);
        }
        const auto before = test::ReadStoredImage(flash);
        test::Kitemu keyboard("tallow", flash, c.fault);
        ASSERT_TRUE(keyboard.Attached());
        const auto written = Tallow({"write", other_, "--backup", c.backup});
        EXPECT_EQ(written.exitCode, c.exitCode) << written.err;
        EXPECT_NE(written.err.find("nothing was written"), std::string::npos) << written.err;
        EXPECT_EQ(test::ReadStoredImage(flash), before);
        // Only ReadFails names this file: a failed read must not leave a partial backup behind.
        EXPECT_FALSE(std::filesystem::exists(runtime_.File("before.dat")));
    }
}

TEST_F(KitctlKeptConfigTest, BackupOfSeveralKeyboardsIsOneFileEachNamedAfterIt) {
    test::Kitemu first("tallow", runtime_.File("till-1.bin"));
    test::Kitemu second("tallow", runtime_.File("till-2.bin"));
    ASSERT_TRUE(first.Attached() && second.Attached());
    ASSERT_EQ(Tallow({"write", kExample, "--device", Selector(first)}).exitCode, 0);
    // The second keyboard is never written before the backup, so what it holds at the start is
    // read into a file to compare with.
    const std::string blank = runtime_.File("blank.dat");
    ASSERT_EQ(Tallow({"read", blank, "--device", Selector(second)}).exitCode, 0);

    const std::string folder = runtime_.File("backups");
    const auto written = Tallow({"write", other_, "--all", "--backup", folder});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // With --all the backup path is a folder, which the test does not create first. Each file
    // takes the keyboard's identity with a hyphen for the colon: state:till-1 becomes
    // state-till-1.dat.
    EXPECT_EQ(Tallow({"diff", kExample, folder + "/state-till-1.dat"}).exitCode, 0);
    EXPECT_EQ(Tallow({"diff", blank, folder + "/state-till-2.dat"}).exitCode, 0);
    EXPECT_TRUE(Holds(other_, Selector(first)));
    EXPECT_TRUE(Holds(other_, Selector(second)));
}

TEST_F(KitctlKeptConfigTest, RestoreListsTheKeptConfigurationsNewestFirstAndWritesOneBack) {
    test::Kitemu keyboard("tallow", runtime_.File("till.bin"));
    ASSERT_TRUE(keyboard.Attached());
    EXPECT_EQ(Tallow({"restore"}).out, ""); // nothing kept yet
    ASSERT_EQ(Tallow({"write", kExample}).exitCode, 0);
    ASSERT_EQ(Tallow({"write", other_}).exitCode, 0);
    ASSERT_EQ(Tallow({"write", other_}).exitCode, 0); // the same again is not kept twice

    const auto listed = Tallow({"restore"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto lines = Lines(listed.out);
    // Three writes but two entries: 1 is other_, the newest, and 2 is kExample.
    ASSERT_EQ(lines.size(), 2u) << listed.out;
    EXPECT_TRUE(lines[0].starts_with("1\t")) << lines[0];
    EXPECT_NE(lines[0].find("\twrite\t" + state_.Path().string() + "/keyboardkit/tallow/state-till/"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("2\t")) << lines[1];

    const auto restored = Tallow({"restore", "2"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(Holds(kExample, Selector(keyboard)));
    const auto after = Lines(Tallow({"restore"}).out);
    // The restore is kept as an entry of its own although kExample was in the history already:
    // only other_, the newest then, differed from it.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NE(after[0].find("\trestore\t"), std::string::npos) << after[0];

    // One past the three entries: a number that is not in the list exits with 2, unlike the 3 for
    // a keyboard that is not attached.
    EXPECT_EQ(Tallow({"restore", "4"}).exitCode, 2);
    // What was kept of a keyboard not attached now is listed by its name, but not written.
    keyboard.Stop();
    EXPECT_EQ(Lines(Tallow({"restore", "--device", "state:till"}).out).size(), 3u);
    EXPECT_EQ(Tallow({"restore", "--device", "state:till", "1"}).exitCode, 3);
}

} // namespace
} // namespace kit
