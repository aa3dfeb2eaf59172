// New, Open, Save and Clear All Setting through the main window, with the file dialogs and
// message boxes answered by the tests' hooks, in a private data home per test.
#include "CommandTestSupport.h"
#include "support/FifoUnblocker.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/PlantedTargets.h"

#include "file/InputFile.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/main/FileCommands.h"
#include "ui/main/KeyTexts.h"
#include "ui/platform/UiMessages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace kit::test {
namespace {

// Runs New, Open, Save and Clear All Setting as a user would and checks what each leaves in the
// configuration, on the key buttons, on disk and in the list of message boxes shown. A test builds
// a window, queues the file name or box answer the command will ask for, runs the command by its
// id, and then compares. The answer has to be queued before the command runs, and an empty file
// name stands for a cancelled dialog. The queued answers and CMsgBox::ShownBoxes() are static,
// shared by all windows, and the counts of exactly one box inside loops rely on a new window
// starting with an empty list.
constexpr int kNew = 32788;
constexpr int kOpen = 32789;
constexpr int kSave = 32790;
constexpr int kClearAll = 32797;

// A file that cannot be opened and an empty file both give an empty array, so a test that needs
// real content asserts that the result is not empty before it goes on.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes a file that is already there hold just these bytes. A failed open returns false
// before any write is tried.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every key button's caption, for "the window shows what the configuration holds".
std::vector<QString> Captions(const MainWindowFixture& w) {
    // The index is the record number. A record without a button still adds an empty entry, so the
    // positions stay in step with ExpectedCaptions and the two vectors can be compared whole.
    std::vector<QString> captions;
    for (int k = 0; k < kKeyRecordCount; ++k) {
        const CButtonCtrl* button = w.dialog->KeyButton(k);
        captions.push_back(button != nullptr ? button->Caption() : QString());
    }
    return captions;
}

// Works the captions out from the configuration, on the layer selected now, instead of reading the
// buttons. A button that was not redrawn after a command therefore shows up as a difference from
// Captions. Call it after the command, as it reads the state of that moment.
std::vector<QString> ExpectedCaptions(const MainWindowFixture& w) {
    std::vector<QString> captions;
    for (int k = 0; k < kKeyRecordCount; ++k) {
        captions.push_back(w.dialog->KeyButton(k) == nullptr
                               ? QString()
                               : KeyCaption(w.app->Config().keys[static_cast<std::size_t>(k)],
                                            w.app->selection.currentLayer, w.app->Catalogue()));
    }
    return captions;
}

// The data home is a member, so it exists before the test body starts and outlives every window
// the body makes.
class FileCommandsTest : public ::testing::Test {
protected:
    PrivateDataHome home_;
};

// The same private data home for the tests that run once per model; GetParam() gives the model.
class FileCommandsModels : public ::testing::TestWithParam<Model> {
protected:
    PrivateDataHome home_;
};

TEST_P(FileCommandsModels, SaveThenOpenGivesBackTheConfiguration) {
    MainWindowFixture w(GetParam());
    FillSample(w.Config(), w.Profile());
    const KeyConfig saved = w.Config();

    // The name has no extension, so Save must write mine.dat. The path below is the one the file
    // should have, not the one typed.
    FileDialog::SetNextFileName(home_.File(QStringLiteral("mine")));
    w.Run(kSave);
    const QString path = home_.File(QStringLiteral("mine.dat"));
    const QByteArray bytes = ReadAll(path);
    ASSERT_FALSE(bytes.isEmpty()) << "typed without extension: saved as mine.dat";
    // The file ends with one zero byte, and the count on the next line shows that there is no
    // other in the text before it.
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_EQ(bytes.count('\0'), 1);
    EXPECT_TRUE(bytes.contains("* @file\t\t\t\tmine.dat\r\n")) << "the name without folder";
    EXPECT_TRUE(SameConfig(w.Config(), saved, w.Profile())) << "saving changes nothing";

    // New comes between Save and Open so that the configuration really differs. Without it, an
    // Open that did nothing would pass the comparison below.
    w.Run(kNew);
    ASSERT_FALSE(SameConfig(w.Config(), saved, w.Profile()));
    FileDialog::SetNextFileName(path);
    w.Run(kOpen);
    EXPECT_TRUE(SameConfig(w.Config(), saved, w.Profile()));
    EXPECT_EQ(Captions(w), ExpectedCaptions(w));
    // Two lists of empty captions would also be equal, so this makes sure that at least the first
    // used record shows some text.
    EXPECT_FALSE(Captions(w)[static_cast<std::size_t>(w.Profile().UsedRecords().front())].isEmpty());
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

// New empties every key on every layer of the model and shows layer 1; the card tracks and
// the key properties stay.
TEST_P(FileCommandsModels, NewEmptiesTheKeysOnly) {
    MainWindowFixture w(GetParam());
    FillSample(w.Config(), w.Profile());
    // Layer and key are moved away from their first values, so that the return to 0 checked below
    // is the work of New and not the state the window started in.
    w.dialog->LayerBox()->setCurrentIndex(2);
    w.app->selection.currentKey = 5;
    // These are copies, taken before New runs, so that the comparison at the end is with the old
    // values.
    const auto cards = w.Config().cards;
    const VoiceSet voice = w.Config().voice;

    w.Run(kNew);

    EXPECT_EQ(w.dialog->LayerBox()->currentIndex(), 0);
    EXPECT_EQ(w.dialog->LayerDial()->PictureId(), 158u);
    EXPECT_EQ(w.app->selection.currentLayer, 0);
    EXPECT_EQ(w.app->selection.currentKey, 0);
    for (const KeyRecord& key : w.Config().keys) {
        EXPECT_EQ(key.layerKey, 0);
        // Goes only as far as the layers this model has; what the records hold beyond them is not
        // checked.
        for (int layer = 0; layer < w.Profile().layerCount; ++layer) {
            EXPECT_EQ(key.layers[static_cast<std::size_t>(layer)].count, 0);
        }
    }
    for (const QString& caption : Captions(w)) {
        EXPECT_TRUE(caption.isEmpty()) << caption.toStdString();
    }
    for (int t = 0; t < kCardTrackCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        EXPECT_EQ(w.Config().cards[i].enabled, cards[i].enabled);
        EXPECT_EQ(w.Config().cards[i].enterKey, cards[i].enterKey);
        // Compares the used part of the sequence only, so left-over values behind it do not
        // matter.
        EXPECT_TRUE(std::ranges::equal(w.Config().cards[i].UsedPrefix(), cards[i].UsedPrefix()));
        EXPECT_TRUE(std::ranges::equal(w.Config().cards[i].UsedSuffix(), cards[i].UsedSuffix()));
    }
    EXPECT_EQ(w.Config().voice.repeat, voice.repeat);
    EXPECT_EQ(w.Config().voice.sound, voice.sound);
    EXPECT_EQ(w.Config().voice.mode, voice.mode);
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty()) << "New asks nothing";
}

// The model's name becomes the last part of the test's name. GoogleTest accepts only letters,
// digits and underscores there, and two models must not share a name.
INSTANTIATE_TEST_SUITE_P(AllModels, FileCommandsModels, ::testing::ValuesIn(kAllModels),
                         [](const auto& paramInfo) { return std::string(ProfileFor(paramInfo.param).modelName); });

TEST_F(FileCommandsTest, FileDialogsOpenInTheModelsFolderWhenItExists) {
    const QString tallow = home_.File(QStringLiteral("TallowKitPro"));
    const QString quill = home_.File(QStringLiteral("QuillU"));
    EXPECT_EQ(ConfigFolder(ProfileFor(Model::Tallow)), tallow);
    EXPECT_EQ(ConfigFolder(ProfileFor(Model::Quill)), quill);

    // Never created by the commands: until it exists the dialogs start in the data home.
    EXPECT_EQ(FileDialogStartFolder(ProfileFor(Model::Tallow)), home_.Path());
    MainWindowFixture w(Model::Tallow);
    // Both commands are cancelled, and the check after them shows that neither made the model's
    // folder just by opening its dialog.
    FileDialog::SetNextFileName(QString());
    w.Run(kOpen);
    FileDialog::SetNextFileName(QString());
    w.Run(kSave);
    EXPECT_FALSE(QFileInfo::exists(tallow));

    // Only Quill's folder is made. Quill's dialogs must now start in it while Tallow's still start
    // in the data home, so the choice depends on the model's own folder.
    ASSERT_TRUE(QDir().mkpath(quill));
    EXPECT_EQ(FileDialogStartFolder(ProfileFor(Model::Quill)), quill);
    EXPECT_EQ(FileDialogStartFolder(ProfileFor(Model::Tallow)), home_.Path());

    // With the data home itself missing, the start folder falls back once more, to the user's
    // home. This comes last because it changes the environment for the rest of the test.
    qputenv("XDG_DATA_HOME", home_.File(QStringLiteral("missing")).toLocal8Bit());
    EXPECT_EQ(FileDialogStartFolder(ProfileFor(Model::Tallow)), QDir::homePath());
}

TEST_F(FileCommandsTest, SaveAddsDatOnlyWhenNoExtensionIsTypedAndReplacesTheWholeFile) {
    MainWindowFixture w(Model::Tallow);
    FillSample(w.Config(), w.Profile());
    // Only a name without an extension gets one: USER becomes USER.dat, while keys.txt stays as
    // typed. The last pair shows the same for a name outside ASCII.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"USER", "USER.dat"}, {"keys.dat", "keys.dat"}, {"keys.txt", "keys.txt"}, {"新配置", "新配置.dat"}};
    for (const auto& c : cases) {
        const QString path = home_.File(QString::fromUtf8(c.saved));
        // If Save wrote over the start of this file without cutting it, a long run of x would be
        // left at the end. The search for 1000 of them below would find it.
        ASSERT_TRUE(WriteAll(path, QByteArray(200000, 'x'))) << "a longer file is there already";
        FileDialog::SetNextFileName(home_.File(QString::fromUtf8(c.typed)));
        w.Run(kSave);
        const QByteArray bytes = ReadAll(path);
        const std::string expectedName = QString::fromUtf8(c.saved).toStdString();
        EXPECT_FALSE(bytes.contains(QByteArray(1000, 'x'))) << c.typed;
        // The zero byte is added as a character. Inside the string literal it would end the text
        // and be lost from the comparison.
        EXPECT_TRUE(bytes.endsWith(QByteArray("*\r\n") + '\0')) << c.typed;
        EXPECT_TRUE(bytes.contains(QByteArray("* @file\t\t\t\t") + expectedName.c_str() + "\r\n")) << c.typed;
    }
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing) {
    MainWindowFixture w(Model::Tallow);
    FillSample(w.Config(), w.Profile());
    const KeyConfig before = w.Config();
    FileDialog::SetNextFileName(QString());
    w.Run(kOpen);
    FileDialog::SetNextFileName(QString());
    w.Run(kSave);
    EXPECT_TRUE(SameConfig(w.Config(), before, w.Profile()));
    // An empty folder shows that the cancelled Save did not even leave a temporary file.
    EXPECT_TRUE(QDir(home_.Path()).isEmpty());
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

// The reader never refuses a file that opens: what is not a configuration leaves the keys
// empty and everything else at its defaults, without a message.
TEST_F(FileCommandsTest, OpeningSomethingElseResetsWithoutAMessage) {
    const struct {
        const char* name;
        // The binary case gives its length, 18, because it holds zero bytes that would otherwise
        // end it early: 10 bytes up to the last zero, then the 8 of "<1 1 5 >". Its literal is
        // split after \x7f because the E that follows is a hex digit and would be read as part of
        // the escape. The tail looks like a record, yet the keys must stay empty.
        QByteArray bytes;
    } cases[] = {{"text", "just some notes\r\n<not a record\r\n"},
                 {"empty", ""},
                 {"binary", QByteArray("\x7f"
                                       "ELF\x02\x01\x01\0\0\0<1 1 5 >",
                                       18)}};
    for (const auto& c : cases) {
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        const QString path = home_.File(QString::fromLatin1(c.name) + QStringLiteral(".dat"));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        FileDialog::SetNextFileName(path);
        w.Run(kOpen);
        // The arguments are a number of records and a number of layers, the same two that the
        // Clear All test takes from the profile.
        EXPECT_TRUE(SameConfig(w.Config(), KeyConfig::StartUp(84, 6), w.Profile())) << c.name;
        EXPECT_EQ(Captions(w), ExpectedCaptions(w)) << c.name;
        EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty()) << c.name;
    }
}

TEST_F(FileCommandsTest, OpenFailuresSayOpenFileFailedAndChangeNothing) {
    // A plain file used as a parent folder: plain/USER.dat below cannot be opened because "plain"
    // is not a directory.
    ASSERT_TRUE(WriteAll(home_.File(QStringLiteral("plain")), "x"));
    ASSERT_TRUE(QDir(home_.Path()).mkdir(QStringLiteral("folder.dat")));
    const QString fifo = home_.File(QStringLiteral("fifo.dat"));
    // A blocking open of a FIFO for reading waits until somebody writes to it. This case and the
    // link to it check that Open reports a failure instead of hanging the window.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, home_.File(QStringLiteral("link-to-fifo.dat"))));
    // Sparse files, which take no disk: one a byte over kitctl's bound, one far beyond memory.
    const QString overBound = home_.File(QStringLiteral("over-bound.dat"));
    const QString beyondMemory = home_.File(QStringLiteral("beyond-memory.dat"));
    // resize_file changes only a file that exists, so both are created empty first.
    ASSERT_TRUE(WriteAll(overBound, {}) && WriteAll(beyondMemory, {}));
    std::filesystem::resize_file(QFile::encodeName(overBound).toStdString(), kMaxInputFileBytes + 1);
    // 2 to the power 40 bytes is one tebibyte. The shift needs the wide type, as it would overflow
    // a 32-bit int.
    std::filesystem::resize_file(QFile::encodeName(beyondMemory).toStdString(), std::uintmax_t{1} << 40);
    // /dev/null reads as empty and /dev/zero never ends. An empty regular file opens without a
    // message, as the test above shows, so /dev/null must fail for what it is and not for what it
    // holds.
    const QString paths[] = {home_.File(QStringLiteral("missing.dat")),
                             home_.File(QStringLiteral("folder.dat")),
                             home_.File(QStringLiteral("plain/USER.dat")),
                             fifo,
                             home_.File(QStringLiteral("link-to-fifo.dat")),
                             QStringLiteral("/dev/null"),
                             QStringLiteral("/dev/zero"),
                             overBound,
                             beyondMemory};
    for (const QString& path : paths) {
        const FifoUnblocker unblocker(QFile::encodeName(fifo).toStdString());
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        const KeyConfig before = w.Config();
        // The captions are compared with themselves from before, not with ExpectedCaptions: the
        // sample went into the configuration without a RefreshAll, so the buttons need not match
        // it. A failed Open must leave them as they were.
        const auto captions = Captions(w);
        FileDialog::SetNextFileName(path);
        w.Run(kOpen);
        // Asserted, not expected, because front() on an empty list is undefined.
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1) << path.toStdString();
        const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
        EXPECT_EQ(box.title, QStringLiteral("Work Failed"));
        EXPECT_EQ(box.text, QStringLiteral("Open file failed !"));
        EXPECT_EQ(box.style, 0x31);
        EXPECT_TRUE(SameConfig(w.Config(), before, w.Profile())) << path.toStdString();
        EXPECT_EQ(Captions(w), captions);
    }
}

// Saving where no file can be made. These hold for root too: neither a path under a plain
// file nor one in /proc can be created whatever the permissions.
TEST_F(FileCommandsTest, SaveWhereNoFileCanBeMadeSaysCreateFileFailed) {
    ASSERT_TRUE(WriteAll(home_.File(QStringLiteral("plain")), "x"));
    ASSERT_TRUE(QDir(home_.Path()).mkdir(QStringLiteral("folder.dat")));
    // Four different obstacles: the parent is a plain file, the target is a folder, /proc takes no
    // new files, and the parent does not exist.
    const QString paths[] = {home_.File(QStringLiteral("plain/USER.dat")), home_.File(QStringLiteral("folder.dat")),
                             QStringLiteral("/proc/USER.dat"), home_.File(QStringLiteral("missing/USER.dat"))};
    for (const QString& path : paths) {
        MainWindowFixture w(Model::Tallow);
        FileDialog::SetNextFileName(path);
        w.Run(kSave);
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1) << path.toStdString();
        const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
        EXPECT_EQ(box.title, QStringLiteral("Work Failed"));
        EXPECT_EQ(box.text, QStringLiteral("Create file failed !"));
        EXPECT_EQ(box.style, 0x31);
        // For folder.dat the path does exist, so the check asks for a regular file and not for
        // mere existence.
        EXPECT_FALSE(QFileInfo(path).isFile()) << path.toStdString();
    }
    EXPECT_EQ(ReadAll(home_.File(QStringLiteral("plain"))), QByteArray("x"));
    // Hidden entries are listed too, so that a temporary file whose name starts with a dot would
    // be seen. The list is sorted by name, which gives the order expected below.
    const QStringList left = QDir(home_.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{QStringLiteral("folder.dat"), QStringLiteral("plain")})) << "no temporary file left";
}

// Saving onto what another user planted in a shared folder: a link the kernel would not follow,
// or their FIFO, fails with the save-failure box and writes nothing; any other link is saved
// through and stays.
TEST_F(FileCommandsTest, SaveFollowsALinkOnlyWhereTheKernelWould) {
    // Asked before any folder is made, so that where the case cannot be set up the test is
    // reported as skipped, with the reason, and not as failed.
    if (const std::string why = PlantingFolders::SkipReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    for (const PlantedCase& c : PlantedCases()) {
        SCOPED_TRACE(c.what);
        // New folders for each case, so that neither a planted link nor a changed victim file
        // carries over to the next.
        const PlantingFolders folders;
        const std::string path = c.plant(folders, ".dat");
        MainWindowFixture w(Model::Tallow);
        FileDialog::SetNextFileName(QFile::decodeName(path.c_str()));
        w.Run(kSave);
        const std::string victim = ReadBytes(folders.Victim());
        if (c.refused) {
            ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
            EXPECT_EQ(CMsgBox::ShownBoxes().front().text, QStringLiteral("Create file failed !"));
            EXPECT_EQ(victim, PlantingFolders::kVictimBytes);
        } else {
            EXPECT_TRUE(CMsgBox::ShownBoxes().empty());
            EXPECT_NE(victim.find("* @content"), std::string::npos) << "saved through the link";
        }
        // Holds for refused and followed links alike: Save must write through the link or leave
        // it, never put a regular file in its place. Only in the FIFO case is the planted path not
        // a link to begin with.
        EXPECT_EQ(std::filesystem::is_symlink(path), !c.fifo);
    }
}

TEST_F(FileCommandsTest, SaveThatRunsOutOfSpaceKeepsTheOldFile) {
    MainWindowFixture w(Model::Tallow);
    const QString path = home_.File(QStringLiteral("USER.dat"));
    FileDialog::SetNextFileName(path);
    // The first save, of the configuration as the window starts with it, makes the old file that
    // must survive.
    w.Run(kSave);
    const QByteArray old = ReadAll(path);
    ASSERT_FALSE(old.isEmpty());

    FillSample(w.Config(), w.Profile());
    w.Config().SetKeySequence(0, 0, std::vector<KeyValue>(52, 42)); // the new file is longer
    FileDialog::SetNextFileName(path);
    {
        // The limit is half the old file's size: with 4000 bytes it would be 2000. The new file is
        // longer than the old one, so writing it must fail part of the way through. The block ends
        // the limit's life before the checks read the folder.
        FileSizeLimit limit(static_cast<rlim_t>(old.size() / 2));
        ASSERT_TRUE(limit.Ok());
        w.Run(kSave);
    }
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
    EXPECT_EQ(CMsgBox::ShownBoxes().front().text, QStringLiteral("Create file failed !"));
    EXPECT_EQ(ReadAll(path), old) << "the saved configuration is not lost";
    // USER.dat must be the only file, hidden ones included, so the half-written data is not left
    // lying about.
    EXPECT_EQ(QDir(home_.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("USER.dat")});
}

TEST_F(FileCommandsTest, ClearAllSettingAsksAndOnlyYesClears) {
    const struct {
        const char* name;
        int answer;
        bool clears;
    } cases[] = {{"Yes", IDYES, true}, {"No", IDNO, false}, {"Esc", IDCANCEL, false}};
    for (const auto& c : cases) {
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        // Puts the sample on the buttons. After No or Esc the command leaves the window alone, and
        // the captions could not match the configuration below if they had not been drawn from it
        // here.
        w.RefreshAll();
        // Any layer but the first will do: Yes must bring the box back to index 0, the other
        // answers must leave it at 1.
        w.dialog->LayerBox()->setCurrentIndex(1);
        const KeyConfig before = w.Config();
        AnswerBoxes({c.answer});
        w.Run(kClearAll);

        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1) << c.name;
        const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
        EXPECT_EQ(box.title, QStringLiteral("All Clear"));
        EXPECT_EQ(box.text, QStringLiteral("Are you sure to clear the all settings ?"));
        EXPECT_EQ(box.style, 0x13);
        const KeyConfig expected =
            c.clears ? KeyConfig::StartUp(w.Profile().recordCount, w.Profile().layerCount) : before;
        EXPECT_TRUE(SameConfig(w.Config(), expected, w.Profile())) << c.name;
        EXPECT_EQ(w.dialog->LayerBox()->currentIndex(), c.clears ? 0 : 1) << c.name;
        EXPECT_EQ(Captions(w), ExpectedCaptions(w)) << c.name;
    }
}

TEST_F(FileCommandsTest, MenuAndToolbarReachTheCommands) {
    MainWindowFixture w(Model::Tallow);
    // Each of these has two actions, of which the first is the menu's and the last the toolbar's;
    // the steps below pick them with front() and back(). Clear All Setting has one, in the menu.
    for (const int command : {kNew, kOpen, kSave}) {
        EXPECT_EQ(ActionsFor(*w.dialog, command).size(), 2) << command;
    }
    ASSERT_EQ(ActionsFor(*w.dialog, kClearAll).size(), 1);

    FillSample(w.Config(), w.Profile());
    const QString path = home_.File(QStringLiteral("USER.dat"));
    FileDialog::SetNextFileName(path);
    ActionsFor(*w.dialog, kSave).back()->trigger(); // toolbar
    EXPECT_TRUE(QFileInfo::exists(path));
    const KeyConfig saved = w.Config();

    ActionsFor(*w.dialog, kNew).front()->trigger(); // menu
    EXPECT_FALSE(SameConfig(w.Config(), saved, w.Profile()));
    FileDialog::SetNextFileName(path);
    ActionsFor(*w.dialog, kOpen).back()->trigger();
    EXPECT_TRUE(SameConfig(w.Config(), saved, w.Profile()));

    AnswerBoxes({IDYES});
    ActionsFor(*w.dialog, kClearAll).front()->trigger();
    EXPECT_EQ(CMsgBox::ShownBoxes().size(), 1);
    // New leaves the key properties alone, so a reset repeat value shows that this command did
    // more than empty the keys.
    EXPECT_EQ(w.Config().voice.repeat, 0);
}

TEST_F(FileCommandsTest, MessagesFollowTheInterfaceLanguage) {
    MainWindowFixture w(Model::Quill, StringSet::Chinese);
    FileDialog::SetNextFileName(home_.File(QStringLiteral("missing.dat")));
    w.Run(kOpen);
    FileDialog::SetNextFileName(QStringLiteral("/proc/USER.dat"));
    w.Run(kSave);
    // The third command asks a question, so it needs an answer queued; No is enough, as only the
    // texts matter here.
    AnswerBoxes({IDNO});
    w.Run(kClearAll);
    // The boxes are kept in the order they were shown, so index 0 is from Open, 1 from Save and 2
    // from Clear All Setting. The size is asserted first because the lines below index the list.
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 3);
    EXPECT_EQ(CMsgBox::ShownBoxes()[0].title, QStringLiteral("操作失败"));
    EXPECT_EQ(CMsgBox::ShownBoxes()[0].text, QStringLiteral("打开文件失败！"));
    EXPECT_EQ(CMsgBox::ShownBoxes()[1].text, QStringLiteral("创建文件失败！"));
    EXPECT_EQ(CMsgBox::ShownBoxes()[2].title, QStringLiteral("清除全部"));
    EXPECT_EQ(CMsgBox::ShownBoxes()[2].text, QStringLiteral("是否清除全部设置？"));
}

} // namespace
} // namespace kit::test
