/*
 * Checks how the interface language is read, stored and switched. Four bytes in a settings file
 * choose between English and Chinese, with the system locale as the fallback, and a menu command
 * rewrites them and marks the window to restart when it closes. Helpers write and read the file
 * directly, so the tests judge its bytes apart from the class that normally handles them. Tests
 * either start an application or send commands to a main window. The LANG variable, the restart
 * hook and the message box records belong to the whole process, so the fixture resets them around
 * each test.
 */
#include "UiTestSupport.h"
#include "support/FifoUnblocker.h"
#include "support/FileSizeLimit.h"

#include "ui/app/LanguageSettings.h"
#include "ui/app/QtTranslations.h"
#include "ui/app/SelfRestart.h"
#include "ui/main/LanguageCommands.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiMessages.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace kit::test {
namespace {

LanguageSettings Settings() {
    return LanguageSettings(ProfileFor(Model::Tallow).settingsFolder);
}

// Creates the folder first, because SetUp has removed it. Truncating keeps old bytes from
// surviving behind a shorter value. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void Store(const QByteArray& bytes) {
    QDir().mkpath(Settings().FolderPath());
    QFile file(Settings().FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The "<missing>" text keeps a file that cannot be opened apart from one that is empty.
QByteArray Stored() {
    QFile file(Settings().FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(Settings().FolderPath()).removeRecursively();
        // Counts restarts instead of performing one. The count is raised before the comparison, so
        // the hook returns true from the first call on.
        SetRestartHook([this](const QString&) { return ++restarts_ > 0; });
        CMsgBox::ClearAnswers();
        CMsgBox::ClearShown();
        setenv("LANG", "C.UTF-8", 1);
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        SetRestartHook(nullptr);
        CMsgBox::ClearAnswers();
        setenv("LANG", "C.UTF-8", 1);
    }
    // Starts an application and returns the string set it settled on. A null pointer writes
    // nothing and leaves whatever stands at the path, while an empty array writes an empty file.
    // The file goes to Tallow's folder but Brindle is started, so the stored cases pass only if
    // both models use the same folder.
    StringSet StartWith(const QByteArray* stored) {
        if (stored != nullptr) {
            Store(*stored);
        }
        CTallowKitApp app(ProfileFor(Model::Brindle));
        app.InitInstance();
        return UiResources::InterfaceSet();
    }
    InterfaceRestorer restorer_;
    int restarts_ = 0;
};

TEST_F(LanguageTest, StoredValueChoosesTheInterfaceLanguage) {
    struct Case {
        const char* name;
        std::optional<QByteArray> stored;
        const char* lang;
        StringSet expected;
    };
    // The number is stored low byte first: 04 08 is 0x0804 = 2052 for Chinese, 09 04 is 0x0409 =
    // 1033 for English. Where a known value is stored, LANG points to the other language, so
    // ignoring the file would fail the case. The explicit lengths keep the zero bytes, at which a
    // plain literal would end.
    const Case cases[] = {
        {"missing file, English system", std::nullopt, "C.UTF-8", StringSet::English},
        {"missing file, Chinese system", std::nullopt, "zh_CN.UTF-8", StringSet::Chinese},
        {"Chinese stored", QByteArray("\x04\x08\x00\x00", 4), "en_GB.UTF-8", StringSet::Chinese},
        {"English stored", QByteArray("\x09\x04\x00\x00", 4), "zh_CN.UTF-8", StringSet::English},
        {"empty file is 0: system default", QByteArray(), "zh_TW.UTF-8", StringSet::Chinese},
        {"two bytes, high bytes 0", QByteArray("\x04\x08", 2), "C", StringSet::Chinese},
        {"other value: system default", QByteArray("\x07\x04\x00\x00", 4), "C", StringSet::English},
    };
    for (const auto& c : cases) {
        // A case without a stored value writes no file, so one left by an earlier case would be
        // read in its place.
        QDir(Settings().FolderPath()).removeRecursively();
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(StartWith(c.stored ? &*c.stored : nullptr), c.expected) << c.name;
    }
}

// Language.ini is read before any window exists: whatever stands under its name, the start
// neither waits for it nor reads more than its first four bytes, and what is not a regular file
// keeps the system's language. A FIFO's writer would say Chinese, were the FIFO read.
TEST_F(LanguageTest, WhatIsNotARegularFileKeepsTheSystemLanguageWithoutWaiting) {
    const std::string path = QFile::encodeName(Settings().FilePath()).toStdString();
    const std::string chinese("\x04\x08\x00\x00", 4);
    const struct {
        const char* name;
        std::function<void()> make;
        // What Read returns: no value for an entry that is not a regular file.
        std::optional<int> read;
        StringSet expected;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, std::nullopt, StringSet::English},
        {"device", [&] { std::filesystem::create_symlink("/dev/zero", path); }, std::nullopt, StringSet::English},
        {"folder", [&] { std::filesystem::create_directory(path); }, std::nullopt, StringSet::English},
        {"sparse file far beyond memory, Chinese at its start",
         [&] {
             // The bytes are written first, then the file grows to 2^40 bytes without changing
             // them. Reading it whole would need a terabyte of memory.
             Store(QByteArray::fromStdString(chinese));
             std::filesystem::resize_file(path, std::uintmax_t{1} << 40);
         },
         2052, StringSet::Chinese},
    };
    setenv("LANG", "C.UTF-8", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Settings().FolderPath()).removeRecursively();
        // The FIFO, the link and the folder can only be created inside an existing folder.
        QDir().mkpath(Settings().FolderPath());
        c.make();
        const bool fifo = std::filesystem::is_fifo(path);
        {
            // The FIFO is read twice, here and by the start below, and each read gets its own
            // unblocker. The first is destroyed with this block before the second is made.
            std::optional<FifoUnblocker> unblocker;
            if (fifo) {
                unblocker.emplace(path, chinese);
            }
            EXPECT_EQ(Settings().Read(), c.read);
        }
        std::optional<FifoUnblocker> unblocker;
        if (fifo) {
            unblocker.emplace(path, chinese);
        }
        // Null keeps StartWith from calling Store, which would write to the entry under test.
        EXPECT_EQ(StartWith(nullptr), c.expected);
    }
}

// The stored language and the system language disagree here: the interface follows the file, the
// catalogue of key names follows the system.
TEST_F(LanguageTest, KeyNamesKeepTheSystemSetWhateverIsStored) {
    Store(QByteArray("\x09\x04\x00\x00", 4));
    setenv("LANG", "zh_CN.UTF-8", 1);
    CTallowKitApp app(ProfileFor(Model::Tallow));
    app.InitInstance();
    EXPECT_EQ(UiResources::InterfaceSet(), StringSet::English);
    EXPECT_EQ(app.Catalogue().keyNames[93], "num_7");
    EXPECT_EQ(app.Catalogue().shiftedKeyNames[93], "n_7");
}

TEST_F(LanguageTest, ChoosingChineseWritesTheFileAndRestartsOnClose) {
    MainWindowFixture f(Model::Tallow);
    ASSERT_TRUE(IsEnglishInterface());
    // Command 32823 chooses Chinese and 32824 English. The file is written at once, but the close
    // is only posted, so the restart count stays 0 until DeliverPosted.
    f.dialog->Commands().Dispatch(32823);
    EXPECT_EQ(Stored(), QByteArray("\x04\x08\x00\x00", 4));
    EXPECT_TRUE(f.dialog->RestartPending());
    EXPECT_EQ(restarts_, 0) << "the restart happens only when the window closes";
    DeliverPosted();
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(restarts_, 1);
}

TEST_F(LanguageTest, ChoosingTheShownLanguageDoesNothing) {
    {
        MainWindowFixture f(Model::Tallow);
        f.dialog->Commands().Dispatch(32824);
        DeliverPosted();
        EXPECT_TRUE(f.dialog->isVisible());
    }
    {
        MainWindowFixture f(Model::Quill, StringSet::Chinese);
        ASSERT_FALSE(IsEnglishInterface());
        f.dialog->Commands().Dispatch(32823);
        DeliverPosted();
        EXPECT_TRUE(f.dialog->isVisible());
        // Only the stored bytes matter here. The posted close is not delivered, so no restart is
        // counted.
        f.dialog->Commands().Dispatch(32824);
        EXPECT_EQ(Stored(), QByteArray("\x09\x04\x00\x00", 4));
    }
    EXPECT_EQ(restarts_, 0);
}

TEST_F(LanguageTest, FailedWriteShowsAnErrorAndQuitDoesNotRestart) {
    // With a folder at the file's own path, the settings folder is usable but opening the file for
    // writing fails.
    QDir().mkpath(Settings().FilePath()); // a folder where the file should be
    CMsgBox::SetNextAnswer(IDOK);
    MainWindowFixture f(Model::Tallow);
    f.dialog->Commands().Dispatch(32823);
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
    EXPECT_EQ(CMsgBox::ShownBoxes()[0].title, QStringLiteral("Work Failed"));
    EXPECT_FALSE(f.dialog->RestartPending());
    f.dialog->Commands().Dispatch(32795);
    DeliverPosted();
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(restarts_, 0);
}

TEST_F(LanguageTest, ADiskThatFillsUpKeepsTheStoredLanguage) {
    const QByteArray chinese("\x04\x08\x00\x00", 4);
    Store(chinese);
    {
        // Two bytes cannot hold the four-byte value, so the write breaks off halfway. Writing over
        // the old file in place would have lost the Chinese value by then.
        const FileSizeLimit limit(2);
        ASSERT_TRUE(limit.Ok());
        EXPECT_EQ(Settings().Write(1033), LanguageSettings::WriteResult::FileFailed);
    }
    EXPECT_EQ(Stored(), chinese);
}

TEST_F(LanguageTest, UnwritableSettingsFolderDoesNothingSilently) {
    const QString parent = QFileInfo(Settings().FolderPath()).path();
    QDir().mkpath(parent);
    QFile blocker(Settings().FolderPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    MainWindowFixture f(Model::Tallow);
    f.dialog->Commands().Dispatch(32823);
    DeliverPosted();
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
    EXPECT_FALSE(f.dialog->RestartPending());
    EXPECT_TRUE(f.dialog->isVisible());
    // QDir::removeRecursively takes a path that is not a folder as absent, so SetUp would leave
    // this file and later tests could not create the folder.
    QFile::remove(Settings().FolderPath());
}

TEST_F(LanguageTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    ASSERT_TRUE(InstallQtTranslations(StringSet::Chinese)) << "Qt's Chinese translations are not installed";
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
    const QString open = QCoreApplication::translate("QFileDialog", "&Open");
    EXPECT_TRUE(copy.contains(QStringLiteral("复制"))) << copy.toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("打开"))) << open.toStdString();
    // Going back to English also keeps the Chinese texts from reaching later tests; without a
    // translation, translate returns its source text.
    EXPECT_TRUE(InstallQtTranslations(StringSet::English));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

} // namespace
} // namespace kit::test
