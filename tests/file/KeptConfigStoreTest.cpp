// The configurations kept of each keyboard: in its own folder by identity, newest first, bounded
// with the oldest removed, the same configuration not kept twice in a row, nothing half-kept.
#include "file/KeptConfigStore.h"

#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace kit {
namespace {

namespace fs = std::filesystem;

const ModelProfile& Tallow() {
    return ProfileFor(Model::Tallow);
}

// A configuration file's bytes: a header that changes with every save, then one key record.
std::string FileWith(int value, const std::string& date = "2027-01-01  1: 2: 3") {
    return "****\r\n* @file\t\t\t\tUSER.dat\r\n* @date\t\t\t\t" + date + "\r\n<1 1 " + std::to_string(value) +
           " >\r\n<255 >\r\n" + std::string(1, '\0');
}

std::vector<std::string> KeptContents(const KeptConfigStore& history, const std::string& identity) {
    std::vector<std::string> contents;
    for (const KeptConfig& kept : history.List(Tallow(), identity)) {
        contents.push_back(test::ReadBytes(kept.path));
    }
    return contents;
}

class ConfigHistoryTest : public ::testing::Test {
protected:
    void Keep(const KeptConfigStore& history, const std::string& identity, const std::string& bytes,
              const std::string& what = "write") {
        std::string error;
        ASSERT_TRUE(history.Keep(Tallow(), identity, bytes, what, error)) << error;
    }

    test::TempFolder root_;
};

TEST_F(ConfigHistoryTest, KeepsTheNewestUpToItsBoundEachKeyboardApart) {
    const KeptConfigStore history(root_.Path().string(), 3);
    for (int value = 1; value <= 5; ++value) {
        Keep(history, "serial:TILL-1", FileWith(value), value % 2 == 0 ? "read" : "write");
    }
    Keep(history, "usb:1-2", FileWith(9));

    EXPECT_EQ(KeptContents(history, "serial:TILL-1"), (std::vector{FileWith(5), FileWith(4), FileWith(3)}));
    const auto kept = history.List(Tallow(), "serial:TILL-1");
    EXPECT_EQ(kept[0].what, "write");
    EXPECT_EQ(kept[1].what, "read");
    EXPECT_EQ(fs::path(kept[0].path).parent_path(), root_.Path() / "tallow" / "serial-TILL-1");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.Path() / "tallow" / "serial-TILL-1"), {}), 3);
    EXPECT_EQ(KeptContents(history, "usb:1-2"), std::vector{FileWith(9)});
    EXPECT_TRUE(history.List(Tallow(), "serial:TILL-2").empty());
}

TEST_F(ConfigHistoryTest, TheSameConfigurationAsTheNewestIsNotKeptAgain) {
    const KeptConfigStore history(root_.Path().string());
    Keep(history, "serial:TILL-1", FileWith(1));
    Keep(history, "serial:TILL-1", FileWith(1, "2027-01-02 10:00:00")); // saved again: only the date differs
    EXPECT_EQ(KeptContents(history, "serial:TILL-1"), std::vector{FileWith(1)});
    // Back to an earlier one after a change is kept: it is what the keyboard holds now.
    Keep(history, "serial:TILL-1", FileWith(2));
    Keep(history, "serial:TILL-1", FileWith(1));
    EXPECT_EQ(KeptContents(history, "serial:TILL-1"), (std::vector{FileWith(1), FileWith(2), FileWith(1)}));
}

TEST_F(ConfigHistoryTest, AConfigurationThatCannotBeKeptLeavesNothingBehind) {
    const std::string notAFolder = root_.File("state");
    test::WriteBytes(notAFolder, "a file where the folder would be");
    std::string error;
    EXPECT_FALSE(KeptConfigStore(notAFolder).Keep(Tallow(), "serial:TILL-1", FileWith(1), "write", error));
    EXPECT_NE(error.find(notAFolder), std::string::npos) << error;
    EXPECT_EQ(test::ReadBytes(notAFolder), "a file where the folder would be");

    error.clear();
    EXPECT_FALSE(KeptConfigStore("").Keep(Tallow(), "serial:TILL-1", FileWith(1), "write", error));
    EXPECT_FALSE(error.empty());
}

// Each keyboard's own folder, whatever bytes its serial number holds: never a path elsewhere,
// never two keyboards in one folder.
TEST(IdentityFileNameTest, NamesOneFolderPerIdentityInsideTheModelsFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"serial:AB12", "serial-AB12"},
        {"usb:1-2.4", "usb-1-2.4"},
        {"state:till-1", "state-till-1"},
        {"serial:../../etc", "serial-..%2F..%2Fetc"},
        {"serial:A B%", "serial-A%20B%25"},
        {"serial:A%20B", "serial-A%2520B"},
        {"hid:/dev/hidraw3", "hid-%2Fdev%2Fhidraw3"},
        {"..", "%2E."},
    };
    for (const auto& [identity, name] : cases) {
        EXPECT_EQ(IdentityFileName(identity), name) << identity;
    }
}

class Environment {
public:
    Environment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~Environment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ConfigHistoryRootTest, IsTheUsersStateFolder) {
    struct Case {
        std::optional<std::string> state, home;
        std::string root;
    };
    const Case cases[] = {
        {"/var/state", "/home/till", "/var/state/keyboardkit"},
        {"relative/state", "/home/till", "/home/till/.local/state/keyboardkit"},
        {std::nullopt, "/home/till", "/home/till/.local/state/keyboardkit"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const Environment state("XDG_STATE_HOME", c.state);
        const Environment home("HOME", c.home);
        EXPECT_EQ(KeptConfigStore::DefaultRoot(), c.root) << c.state.value_or("(unset)");
    }
}

} // namespace
} // namespace kit
