// The configuration handed over to the instance a language switch starts: written privately by
// the old instance, read and deleted by the new one, and nothing else ever read or deleted. No
// switch loses it: one that cannot set it aside does not happen, and a hand-over that no
// instance takes is kept where the user's files are.
#include "CommandTestSupport.h"

#include "ui/app/ConfigFolders.h"
#include "ui/app/ConfigHandOver.h"
#include "ui/app/LanguageSettings.h"
#include "ui/app/SelfRestart.h"
#include "ui/main/LanguageCommands.h"

#include "support/FileSizeLimit.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kit::test {
namespace {

constexpr int kChooseChinese = 32823;

const ModelProfile& Tallow() {
    return ProfileFor(Model::Tallow);
}

KeyConfig Sample() {
    KeyConfig config = KeyConfig::StartUp(Tallow().recordCount, Tallow().layerCount);
    FillSample(config, Tallow());
    return config;
}

QString RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

TEST(ConfigHandOver, WrittenPrivatelyThenReadOnceAndDeleted) {
    const QString path = WriteHandOver(Sample(), Tallow());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(RuntimeFolder()).absoluteFilePath());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    KeyConfig loaded = KeyConfig::StartUp(Tallow().recordCount, Tallow().layerCount);
    std::vector<int> refreshed;
    const HandOverResult result =
        TakeHandOver(path, Tallow(), loaded, [&refreshed](int key) { refreshed.push_back(key); });
    EXPECT_TRUE(result.taken);
    EXPECT_TRUE(result.keptPath.isEmpty());
    EXPECT_TRUE(SameConfig(loaded, Sample(), Tallow()));
    EXPECT_EQ(refreshed, Tallow().UsedRecords());
    EXPECT_FALSE(QFileInfo::exists(path));

    KeyConfig again = KeyConfig::StartUp(Tallow().recordCount, Tallow().layerCount);
    EXPECT_FALSE(TakeHandOver(path, Tallow(), again).taken); // read once only
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The files the data home holds, where kept hand-overs go.
// The files the Open dialog lists where it starts.
QStringList OpenListing() {
    return QDir(FileDialogStartFolder(Tallow())).entryList({QStringLiteral("*.dat")}, QDir::Files);
}

// The files of the data home and the configuration files of the model's folder under it (where
// Language.ini lives too), relative to the data home.
QStringList DataFiles(const PrivateDataHome& home) {
    QStringList files = QDir(home.Path()).entryList(QDir::Files);
    for (const QString& name : QDir(ConfigFolder(Tallow())).entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        files.append(QDir(home.Path()).relativeFilePath(ConfigFolder(Tallow()) + u'/' + name));
    }
    return files;
}

// A hand-over of this program that does not read whole leaves the configuration as it is and is
// kept, byte for byte, in the folder where Open starts; anything else is neither read nor touched.
TEST(ConfigHandOver, AnythingElseChangesNothing) {
    PrivateDataHome home;
    const QByteArray whole = QByteArray::fromStdString(ConfigFileBytes(FormatConfigText(Sample(), Tallow(), "x")));
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString folder = RuntimeFolder();
    const QString name = QStringLiteral("/TallowKit-handover-test.dat");
    const TempFolder elsewhereFolder;
    const QString elsewhere = QString::fromStdString(elsewhereFolder.Path().string());
    struct Case {
        const char* label;
        QString path;
        std::function<void(const QString&)> make; // makes what lies at path
        bool kept;                                // moved into the data folder
    };
    const auto file = [&](const QByteArray& bytes, QFileDevice::Permissions permissions) {
        return [bytes, permissions](const QString& path) { ASSERT_TRUE(WriteFile(path, bytes, permissions)); };
    };
    const Case cases[] = {
        {"no path", QString(), [](const QString&) {}, false},
        {"missing file", folder + name, [](const QString&) {}, false},
        {"junk", folder + name, file("no configuration here\r\n", owner), true},
        {"empty", folder + name, file("", owner), true},
        {"cut short", folder + name, file(whole.left(whole.size() / 2), owner), true},
        {"others may read it", folder + name, file(whole, owner | QFileDevice::ReadOther), false},
        {"another folder", elsewhere + name, file(whole, owner), false},
        {"another program's name", folder + QStringLiteral("/QuillKit-handover-test.dat"), file(whole, owner), false},
        {"relative path", QStringLiteral("TallowKit-handover-test.dat"), [](const QString&) {}, false},
        {"a link to a good file", folder + name,
         [&](const QString& path) {
             ASSERT_TRUE(WriteFile(elsewhere + QStringLiteral("/target.dat"), whole, owner));
             ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/target.dat"), path));
         },
         false},
    };
    for (const auto& c : cases) {
        c.make(c.path);
        const auto present = [&c] { return QFileInfo(c.path).isSymLink() || QFileInfo::exists(c.path); };
        const bool made = !c.path.isEmpty() && present();
        const QByteArray bytes = made ? ReadAll(c.path) : QByteArray();
        KeyConfig config = Sample();
        config.SetKeySequence(0, 0, std::vector<KeyValue>{7});
        const KeyConfig before = config;
        const HandOverResult result = TakeHandOver(c.path, Tallow(), config);
        EXPECT_FALSE(result.taken) << c.label;
        EXPECT_TRUE(SameConfig(config, before, Tallow())) << c.label;
        if (made) {
            EXPECT_EQ(!present(), c.kept) << c.label;
            QFile::remove(c.path);
        }
        if (c.kept) {
            EXPECT_EQ(QFileInfo(result.keptPath).absolutePath(), ConfigFolder(Tallow())) << c.label;
            EXPECT_TRUE(QFileInfo(result.keptPath).fileName().startsWith(QStringLiteral("TallowKit-unsaved-")))
                << c.label;
            EXPECT_EQ(ReadAll(result.keptPath), bytes) << c.label;
            EXPECT_EQ(QFileInfo(result.keptPath).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                      QFileDevice::Permissions())
                << c.label;
            QFile::remove(result.keptPath);
        } else {
            EXPECT_TRUE(result.keptPath.isEmpty()) << c.label;
        }
    }
    EXPECT_TRUE(DataFiles(home).isEmpty());
}

// Choosing the other language keeps the unsaved work: the restart gets a hand-over file that a
// new instance starts with, without a box or a question.
TEST(ConfigHandOver, LanguageSwitchHandsTheWorkToTheNewInstance) {
    PrivateDataHome home;
    QStringList handOvers;
    SetRestartHook([&handOvers](const QString& handOver) {
        handOvers.append(handOver);
        return true;
    });
    {
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        w.Run(kChooseChinese);
        DeliverPosted();
        EXPECT_FALSE(w.dialog->isVisible());
        EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
    }
    SetRestartHook(nullptr);
    ASSERT_EQ(handOvers.size(), 1);

    qputenv(kHandOverVariable, handOvers[0].toLocal8Bit());
    MainWindowFixture next(Model::Tallow);
    TakeHandOverAtStart(*next.dialog);
    DeliverPosted();
    EXPECT_FALSE(qEnvironmentVariableIsSet(kHandOverVariable));
    EXPECT_TRUE(SameConfig(next.Config(), Sample(), Tallow()));
    EXPECT_FALSE(QFileInfo::exists(handOvers[0]));
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
    EXPECT_TRUE(DataFiles(home).isEmpty());
}

// A runtime folder that is full: the configuration cannot be set aside, so the language is not
// switched, the window stays with the work in it, and a box says why.
TEST(ConfigHandOver, ASwitchThatCannotSetTheWorkAsideDoesNotHappen) {
    PrivateDataHome home;
    int restarts = 0;
    SetRestartHook([&restarts](const QString&) { return ++restarts > 0; });
    const QStringList runtimeBefore = QDir(RuntimeFolder()).entryList(QDir::Files);
    {
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        {
            const FileSizeLimit limit(64); // far less than a configuration's text
            ASSERT_TRUE(limit.Ok());
            w.Run(kChooseChinese);
        }
        DeliverPosted();
        EXPECT_TRUE(w.dialog->isVisible());
        EXPECT_FALSE(w.dialog->RestartPending());
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
        EXPECT_EQ(CMsgBox::ShownBoxes()[0].text,
                  QStringLiteral("The language was not switched: the configuration could not be set aside. Save it "
                                 "first."));
        EXPECT_TRUE(SameConfig(w.Config(), Sample(), Tallow()));
    }
    SetRestartHook(nullptr);
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(LanguageSettings(Tallow().settingsFolder).Read().has_value()) << "the language was stored";
    EXPECT_EQ(QDir(RuntimeFolder()).entryList(QDir::Files), runtimeBefore) << "a cut hand-over was left";
}

// The new instance cannot read the hand-over (here it was cut short): it opens without it, and
// the file is kept where Open starts, as the box it shows says, in the window's language.
TEST(ConfigHandOver, AHandOverTheNewInstanceRefusesIsKeptAndTheUserTold) {
    PrivateDataHome home;
    // The switch that started this instance stored the language in the model's folder: Open
    // starts there from then on.
    ASSERT_TRUE(QDir().mkpath(ConfigFolder(Tallow())));
    const QByteArray whole = QByteArray::fromStdString(ConfigFileBytes(FormatConfigText(Sample(), Tallow(), "x")));
    const QByteArray cut = whole.left(whole.size() / 2);
    const QString path = RuntimeFolder() + QStringLiteral("/TallowKit-handover-cut.dat");
    ASSERT_TRUE(WriteFile(path, cut, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    qputenv(kHandOverVariable, path.toLocal8Bit());

    MainWindowFixture w(Model::Tallow, StringSet::Chinese);
    const KeyConfig empty = w.Config();
    TakeHandOverAtStart(*w.dialog);
    DeliverPosted();
    EXPECT_TRUE(SameConfig(w.Config(), empty, Tallow()));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList kept = DataFiles(home);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadAll(home.File(kept[0])), cut);
    EXPECT_EQ(OpenListing(), QStringList{QFileInfo(kept[0]).fileName()}) << "Open starts where it is kept";
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
    EXPECT_EQ(CMsgBox::ShownBoxes()[0].text,
              QStringLiteral("配置未能随语言切换带过来，已保存在 ") + home.File(kept[0]));
}

// A restart that does not start: the window closes all the same, and the configuration is kept
// where the user can open it, as the box says.
TEST(ConfigHandOver, AFailedRestartKeepsTheWorkForTheUser) {
    const InterfaceRestorer restorer;
    PrivateDataHome home;
    QString handedOver;
    SetRestartHook([&handedOver](const QString& handOver) {
        handedOver = handOver;
        return false;
    });
    QList<CMsgBox::Shown> shown;
    {
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        w.Run(kChooseChinese);
        DeliverPosted();
        EXPECT_FALSE(w.dialog->isVisible());
        shown = CMsgBox::ShownBoxes();
    }
    SetRestartHook(nullptr);
    ASSERT_FALSE(handedOver.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(handedOver));
    const QStringList kept = DataFiles(home);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(OpenListing(), QStringList{QFileInfo(kept[0]).fileName()}) << "Open starts where it is kept";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("The configuration was not carried over to the other language; it is kept in ") +
                  home.File(kept[0]));
    KeyConfig reopened = KeyConfig::StartUp(Tallow().recordCount, Tallow().layerCount);
    const QByteArray bytes = ReadAll(home.File(kept[0]));
    ParseConfigText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), Tallow(), reopened);
    EXPECT_TRUE(SameConfig(reopened, Sample(), Tallow()));
}

} // namespace
} // namespace kit::test
