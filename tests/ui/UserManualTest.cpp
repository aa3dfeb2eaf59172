// The user manual command: the file it hands to the desktop per model and language, found
// beside the program (or in the installed documentation folder) whatever the working folder
// is, and nothing opened or shown when there is no manual.
#include "ui/setting/UserManual.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/CMsgBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace kit::test {
namespace {

class UserManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        program = root.path() + QStringLiteral("/bin");
        installed = root.path() + QStringLiteral("/share/doc/keyboardkit");
        elsewhere = root.path() + QStringLiteral("/elsewhere");
        for (const QString& folder : {program, installed, elsewhere}) {
            QDir().mkpath(folder);
        }
        previousFolder = QDir::currentPath();
        UserManual::SetProgramFolderForTests(program);
        UserManual::SetOpenerForTests([this](const QUrl& url) { opened.push_back(url); });
        CMsgBox::ClearShown();
    }
    void TearDown() override {
        QDir::setCurrent(previousFolder);
        UserManual::SetProgramFolderForTests({});
        UserManual::SetOpenerForTests(nullptr);
        UiResources::SetInterfaceSet(StringSet::English);
    }
    static void Touch(const QString& folder, const QString& name) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void RunCommand(Model model, StringSet language) {
        MainWindowFixture window(model, language);
        window.dialog->Commands().Dispatch(res::commands::kUserManual);
    }

    QTemporaryDir root;
    QString program;
    QString installed;
    QString elsewhere;
    QString previousFolder;
    std::vector<QUrl> opened;
};

struct ManualCase {
    Model model;
    StringSet language;
    const char* file;
};

TEST_F(UserManualTest, OpensTheManualOfTheLanguageFromTheProgramsFolderWhateverTheWorkingFolder) {
    const std::vector<ManualCase> cases{
        {Model::Brindle, StringSet::English, "BrindleKit Hepl Manual.doc"},
        {Model::Brindle, StringSet::Chinese, "BrindleKit帮助手册.doc"},
        {Model::Sorrel, StringSet::English, "SorrelKit Hepl Manual.doc"},
        {Model::Tallow, StringSet::Chinese, "TallowKit帮助手册.doc"},
        {Model::Quill, StringSet::English, "QuillKit Hepl Manual.doc"},
        {Model::Quill, StringSet::Chinese, "QuillKit帮助手册.doc"},
    };
    for (const ManualCase& c : cases) {
        const QString name = QString::fromUtf8(c.file);
        Touch(program, name);
        Touch(elsewhere, name); // a copy in the working folder must not be the one opened
        QDir::setCurrent(elsewhere);
        opened.clear();
        RunCommand(c.model, c.language);
        ASSERT_EQ(opened.size(), 1U) << c.file;
        EXPECT_EQ(opened.front(), QUrl::fromLocalFile(program + u'/' + name));
    }
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

TEST_F(UserManualTest, InstalledCopyIsFoundWhenTheProgramsFolderHasNone) {
    const QString name = QStringLiteral("TallowKit Hepl Manual.doc");
    Touch(installed, name);
    RunCommand(Model::Tallow, StringSet::English);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(installed + u'/' + name));

    Touch(program, name);
    opened.clear();
    RunCommand(Model::Tallow, StringSet::English);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(program + u'/' + name)) << "the program's own copy comes first";
}

TEST_F(UserManualTest, MissingManualOpensAndShowsNothing) {
    Touch(program, QStringLiteral("TallowKit Hepl Manual.doc")); // the other language's only
    Touch(elsewhere, QStringLiteral("TallowKit帮助手册.doc"));
    QDir::setCurrent(elsewhere);
    RunCommand(Model::Tallow, StringSet::Chinese);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

TEST(UserManualFolderTest, ProgramsFolderIsTheRunningProgramsOwn) {
    EXPECT_EQ(UserManual::ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(UserManual::SearchFolders(QStringLiteral("/opt/kit/bin")),
              (QStringList{QStringLiteral("/opt/kit/bin"), QStringLiteral("/opt/kit/share/doc/keyboardkit")}));
}

} // namespace
} // namespace kit::test
