// The configuration handed over to the instance a language switch starts: written privately by
// the old instance, read and deleted by the new one, and nothing else ever read or deleted.
#include "CommandTestSupport.h"

#include "ui/app/ConfigHandOver.h"
#include "ui/app/SelfRestart.h"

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
    EXPECT_TRUE(TakeHandOver(path, Tallow(), loaded, [&refreshed](int key) { refreshed.push_back(key); }));
    EXPECT_TRUE(SameConfig(loaded, Sample(), Tallow()));
    EXPECT_EQ(refreshed, Tallow().UsedRecords());
    EXPECT_FALSE(QFileInfo::exists(path));

    KeyConfig again = KeyConfig::StartUp(Tallow().recordCount, Tallow().layerCount);
    EXPECT_FALSE(TakeHandOver(path, Tallow(), again)); // read once only
}

TEST(ConfigHandOver, AnythingElseChangesNothing) {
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
        bool deleted;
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
        KeyConfig config = Sample();
        config.SetKeySequence(0, 0, std::vector<KeyValue>{7});
        const KeyConfig before = config;
        EXPECT_FALSE(TakeHandOver(c.path, Tallow(), config)) << c.label;
        EXPECT_TRUE(SameConfig(config, before, Tallow())) << c.label;
        if (made) {
            EXPECT_EQ(!present(), c.deleted) << c.label;
            QFile::remove(c.path);
        }
    }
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
        CommandWindow w(Model::Tallow, NoKeyboard());
        FillSample(w.Config(), w.Profile());
        w.Run(kChooseChinese);
        DeliverPosted();
        EXPECT_FALSE(w.dialog->isVisible());
        EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
    }
    SetRestartHook(nullptr);
    ASSERT_EQ(handOvers.size(), 1);

    qputenv(kHandOverVariable, handOvers[0].toLocal8Bit());
    CTallowKitApp app(Tallow());
    app.InitInstance();
    const QString path = TakeHandOverPathFromEnvironment();
    EXPECT_FALSE(qEnvironmentVariableIsSet(kHandOverVariable));
    EXPECT_TRUE(TakeHandOver(path, app.profile, app.Config()));
    EXPECT_TRUE(SameConfig(app.Config(), Sample(), Tallow()));
    EXPECT_FALSE(QFileInfo::exists(handOvers[0]));
    UiResources::SetInterfaceSet(StringSet::English);
}

// A restart that does not start leaves no file behind.
TEST(ConfigHandOver, FailedRestartRemovesTheFile) {
    PrivateDataHome home;
    QString handedOver;
    SetRestartHook([&handedOver](const QString& handOver) {
        handedOver = handOver;
        return false;
    });
    {
        CommandWindow w(Model::Tallow, NoKeyboard());
        w.Run(kChooseChinese);
        DeliverPosted();
    }
    SetRestartHook(nullptr);
    ASSERT_FALSE(handedOver.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(handedOver));
    UiResources::SetInterfaceSet(StringSet::English);
}

} // namespace
} // namespace kit::test
