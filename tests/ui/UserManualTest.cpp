// The user manual command: the file it hands to the desktop per model and language, found
// beside the program (or in the installed documentation folder) whatever the working folder
// is, and nothing opened or shown when there is no manual.
#include "ui/setting/UserManual.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/msgbox/CMsgBox.h"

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
        ASSERT_TRUE(root_.isValid());
        program_ = root_.path() + QStringLiteral("/bin");
        installed_ = root_.path() + QStringLiteral("/share/doc/keyboardkit");
        elsewhere_ = root_.path() + QStringLiteral("/elsewhere");
        for (const QString& folder : {program_, installed_, elsewhere_}) {
            QDir().mkpath(folder);
        }
        previousFolder_ = QDir::currentPath();
        UserManual::SetProgramFolderForTests(program_);
        UserManual::SetOpenerForTests([this](const QUrl& url) { opened_.push_back(url); });
        CMsgBox::ClearShown();
    }
    void TearDown() override {
        QDir::setCurrent(previousFolder_);
        UserManual::SetProgramFolderForTests({});
        UserManual::SetOpenerForTests(nullptr);
    }
    static void Touch(const QString& folder, const QString& name) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void RunCommand(Model model, StringSet language) {
        MainWindowFixture window(model, language);
        window.dialog->Commands().Dispatch(res::commands::kUserManual);
    }

    InterfaceRestorer restorer_;
    QTemporaryDir root_;
    QString program_;
    QString installed_;
    QString elsewhere_;
    QString previousFolder_;
    std::vector<QUrl> opened_;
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
        Touch(program_, name);
        Touch(elsewhere_, name); // a copy in the working folder must not be the one opened
        QDir::setCurrent(elsewhere_);
        opened_.clear();
        RunCommand(c.model, c.language);
        ASSERT_EQ(opened_.size(), 1U) << c.file;
        EXPECT_EQ(opened_.front(), QUrl::fromLocalFile(program_ + u'/' + name));
    }
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

TEST_F(UserManualTest, InstalledCopyIsFoundWhenTheProgramsFolderHasNone) {
    const QString name = QStringLiteral("TallowKit Hepl Manual.doc");
    Touch(installed_, name);
    RunCommand(Model::Tallow, StringSet::English);
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_.front(), QUrl::fromLocalFile(installed_ + u'/' + name));

    Touch(program_, name);
    opened_.clear();
    RunCommand(Model::Tallow, StringSet::English);
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_.front(), QUrl::fromLocalFile(program_ + u'/' + name)) << "the program's own copy comes first";
}

TEST_F(UserManualTest, MissingManualOpensAndShowsNothing) {
    Touch(program_, QStringLiteral("TallowKit Hepl Manual.doc")); // the other language's only
    Touch(elsewhere_, QStringLiteral("TallowKit帮助手册.doc"));
    QDir::setCurrent(elsewhere_);
    RunCommand(Model::Tallow, StringSet::Chinese);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());
}

TEST(UserManualFolderTest, ProgramsFolderIsTheRunningProgramsOwn) {
    EXPECT_EQ(UserManual::ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(UserManual::SearchFolders(QStringLiteral("/opt/kit/bin")),
              (QStringList{QStringLiteral("/opt/kit/bin"), QStringLiteral("/opt/kit/share/doc/keyboardkit")}));
}

} // namespace
} // namespace kit::test
