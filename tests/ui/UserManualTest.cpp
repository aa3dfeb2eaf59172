// The user manual command: the file it hands to the desktop per model and language, found
// beside the program (or in the installed documentation folder) whatever the working folder
// is; when the manual is missing or nothing opens it, a box in the window's language that
// says where it is and offers the web page, also through the real xdg-open of a desktop
// without a word processor.
#include "ui/setting/UserManual.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kit::test {
namespace {

// Gives each test a temporary tree with a program folder, an installed documentation folder and an
// unrelated working folder, and replaces the desktop's opener with one that only records URLs. A
// test puts manuals in the folders, runs the command through RunCommand, then compares the
// recorded URLs and boxes with what it expects.
class UserManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        program_ = root_.path() + QStringLiteral("/bin");
        // Placed relative to bin as the search expects: the program folder's parent, then
        // share/doc/keyboardkit.
        installed_ = root_.path() + QStringLiteral("/share/doc/keyboardkit");
        elsewhere_ = root_.path() + QStringLiteral("/elsewhere");
        for (const QString& folder : {program_, installed_, elsewhere_}) {
            QDir().mkpath(folder);
        }
        // Taken before a test changes the working folder, so that TearDown can go back to it.
        previousFolder_ = QDir::currentPath();
        UserManual::SetProgramFolderForTests(program_);
        // Reports its result at once, within the call, so the boxes that follow a failure have
        // been answered by the time RunCommand returns. The flag is read at each call, which lets
        // a test change it after SetUp.
        UserManual::SetOpenerForTests([this](const QUrl& url, const std::function<void(bool)>& done) {
            opened_.push_back(url);
            done(openerSucceeds_);
        });
        CMsgBox::ClearShown();
        CMsgBox::ClearAnswers();
    }
    void TearDown() override {
        // Leaves the temporary tree while it still exists: root_ deletes it only when the fixture
        // is destroyed, after TearDown.
        QDir::setCurrent(previousFolder_);
        UserManual::SetProgramFolderForTests({});
        // The recorder captures this fixture, so it must not stay installed once the fixture is
        // gone.
        UserManual::SetOpenerForTests(nullptr);
        window_.reset();
        CMsgBox::SetAnswerer(nullptr);
    }
    // An empty file is enough for tests that use the recorder, since nothing reads it. A failed
    // assertion here returns from Touch only; the calling test goes on.
    static void Touch(const QString& folder, const QString& name) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Runs Help > User Manual in a fresh main window; its boxes take the answers given, in turn,
    // and stay recorded until the next run.
    void RunCommand(Model model, StringSet language, std::initializer_list<int> answers = {}) {
        // The old window must go before the new one is made. With the assignment alone, the new
        // window would be built first, and the old one's destructor would then clear the hooks and
        // put back the old language under it.
        window_.reset();
        window_ = std::make_unique<MainWindowFixture>(model, language);
        // Must follow the construction, because the window fixture's constructor queues an empty
        // list of answers. Once the given answers are used up, further boxes get Cancel.
        AnswerBoxes(answers);
        window_->Run(res::commands::kUserManual);
    }

    InterfaceRestorer restorer_;
    std::unique_ptr<MainWindowFixture> window_;
    QTemporaryDir root_;
    QString program_;
    QString installed_;
    QString elsewhere_;
    QString previousFolder_;
    // URLs in the order they were handed over. RunCommand does not empty the list, so a test that
    // runs the command again clears it first when it wants to count afresh.
    std::vector<QUrl> opened_;
    bool openerSucceeds_ = true;
};

struct ManualCase {
    Model model;
    StringSet language;
    const char* file;
};

TEST_F(UserManualTest, OpensTheManualOfTheLanguageFromTheProgramsFolderWhateverTheWorkingFolder) {
    // The expected URL is built from these names, so they must match the names the program looks
    // for to the letter, "Hepl" included.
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

    // Both folders now hold the manual, so this second run tests the order of the search and not
    // just whether a file is found.
    Touch(program_, name);
    opened_.clear();
    RunCommand(Model::Tallow, StringSet::English);
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_.front(), QUrl::fromLocalFile(program_ + u'/' + name)) << "the program's own copy comes first";
}

TEST_F(UserManualTest, MissingManualSaysWhereItWasLookedForAndOffersTheWebPage) {
    Touch(program_, QStringLiteral("TallowKit Hepl Manual.doc")); // the other language's only
    // The right name, but in the working folder, which is not searched; the manual must still
    // count as missing.
    Touch(elsewhere_, QStringLiteral("TallowKit帮助手册.doc"));
    QDir::setCurrent(elsewhere_);
    RunCommand(Model::Tallow, StringSet::Chinese, {IDOK});
    EXPECT_TRUE(opened_.empty());
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
    const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
    EXPECT_EQ(box.title, QStringLiteral("使用手册"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("TallowKit帮助手册.doc"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(program_) && box.text.contains(installed_)) << box.text.toStdString();
    // Only the low four bits, which tell the button sets apart, are compared; other style bits may
    // differ.
    EXPECT_EQ(box.style & 0x0F, CMsgBox::MSGBOX_OK) << "nothing to offer without the web page";

    // With the web page installed, the box offers it; Yes opens it.
    Touch(installed_, QStringLiteral("TallowKit帮助手册.html"));
    CMsgBox::ClearShown();
    RunCommand(Model::Tallow, StringSet::Chinese, {IDYES});
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
    EXPECT_EQ(CMsgBox::ShownBoxes().front().style & 0x0F, CMsgBox::MSGBOX_YESNO);
    EXPECT_TRUE(CMsgBox::ShownBoxes().front().text.contains(installed_ + QStringLiteral("/TallowKit帮助手册.html")));
    // The first run opened nothing and the list was not cleared, so the single entry is the web
    // page: the missing document was never handed to the opener.
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_.front(), QUrl::fromLocalFile(installed_ + QStringLiteral("/TallowKit帮助手册.html")));
}

TEST_F(UserManualTest, ManualNothingOpensIsNamedWithItsFolderAndTheWebPageOffered) {
    struct Case {
        StringSet language;
        const char* document;
        const char* webPage;
        const char* title;
    };
    const std::vector<Case> cases{
        {StringSet::English, "SorrelKit Hepl Manual.doc", "SorrelKit Hepl Manual.html", "User Manual"},
        {StringSet::Chinese, "SorrelKit帮助手册.doc", "SorrelKit帮助手册.html", "使用手册"},
    };
    // Holds for every URL, so the web page fails as well when the second run of each row tries it.
    openerSucceeds_ = false;
    for (const Case& c : cases) {
        const QString document = QString::fromUtf8(c.document);
        const QString webPage = QString::fromUtf8(c.webPage);
        Touch(program_, document);
        Touch(program_, webPage);
        opened_.clear();
        CMsgBox::ClearShown();
        // The document is tried and fails, the box offers the page, and No ends it: one URL and
        // one box.
        RunCommand(Model::Sorrel, c.language, {IDNO});
        ASSERT_EQ(opened_.size(), 1U) << "No opens nothing more";
        EXPECT_EQ(opened_.front(), QUrl::fromLocalFile(program_ + u'/' + document)) << "the .doc comes first";
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
        const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
        EXPECT_EQ(box.title, QString::fromUtf8(c.title));
        EXPECT_TRUE(box.text.contains(program_ + u'/' + document)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(program_ + u'/' + webPage)) << box.text.toStdString();

        // Yes, and the web page fails too: the last box says where that one is.
        opened_.clear();
        CMsgBox::ClearShown();
        // Yes answers the offer and OK the box about the page's own failure. That makes two URLs,
        // document then page, and two boxes.
        RunCommand(Model::Sorrel, c.language, {IDYES, IDOK});
        ASSERT_EQ(opened_.size(), 2U);
        EXPECT_EQ(opened_.back(), QUrl::fromLocalFile(program_ + u'/' + webPage));
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 2);
        EXPECT_EQ(CMsgBox::ShownBoxes().back().style & 0x0F, CMsgBox::MSGBOX_OK);
        EXPECT_TRUE(CMsgBox::ShownBoxes().back().text.contains(program_ + u'/' + webPage));
    }
}

// Sets environment variables (an empty value: unset) and restores them at the end.
class ScopedEnvironment {
public:
    // Saves each variable just before changing it. A name may be listed only once: a second entry
    // would save the value set by the first, and the destructor, which goes through the list in
    // the same order, would leave that one behind.
    explicit ScopedEnvironment(const std::vector<std::pair<const char*, QByteArray>>& values) {
        for (const auto& [name, value] : values) {
            // No value means the variable was not set, which is kept apart from one set to an
            // empty string, so the destructor knows when to unset.
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            if (value.isEmpty()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

private:
    // The names are kept as bare pointers and must outlive this object, as string literals do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Runs the event loop until the condition holds or 20 seconds have passed, handling events for at
// most 50 ms between checks. The condition is evaluated once more at the end, so a change made by
// the last pass still counts.
bool WaitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

// A desktop without a word processor: the real xdg-open, no desktop session, no application
// for .doc files, and a viewer for web pages only (a mailcap entry that copies what it is given).
TEST_F(UserManualTest, RealXdgOpenWithoutAnApplicationForTheDocumentLeadsToTheWebPage) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    ASSERT_FALSE(xdgOpen.isEmpty()) << "xdg-open is missing (xdg-utils; scripts/setup installs it)";
    const QString desktop = root_.path() + QStringLiteral("/desktop");
    QDir().mkpath(desktop + QStringLiteral("/data"));
    const QString viewer = desktop + QStringLiteral("/viewer");
    const QString shown = desktop + QStringLiteral("/shown.html");
    {
        QFile script(viewer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The copy is written under another name and then renamed, so shown.html appears only when
        // complete. The test waits for the file to exist and reads it straight away; writing it
        // directly could let it read half a page.
        script.write(QStringLiteral("#!/bin/sh\ncat \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(shown).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile mailcap(desktop + QStringLiteral("/mailcap"));
        ASSERT_TRUE(mailcap.open(QIODevice::WriteOnly));
        // Only %1 is filled in here; %s stays in the entry as the mailcap placeholder for the file
        // to be shown.
        mailcap.write(QStringLiteral("text/html; %1 %s\n").arg(viewer).toUtf8());
    }
    // An empty folder used for all the XDG data and configuration paths, so that the applications
    // and file associations of the machine are not found there.
    const QByteArray data = QFile::encodeName(desktop + QStringLiteral("/data"));
    // Set before the command runs, because xdg-open inherits the environment of this process.
    // BROWSER gets the name of a program that should not exist; an empty value would unset it, and
    // xdg-open would then try browsers of its own choice.
    ScopedEnvironment environment({{"DISPLAY", {}},
                                   {"WAYLAND_DISPLAY", {}},
                                   {"XDG_CURRENT_DESKTOP", {}},
                                   {"DESKTOP_SESSION", {}},
                                   {"KDE_FULL_SESSION", {}},
                                   {"GNOME_DESKTOP_SESSION_ID", {}},
                                   {"XDG_DATA_HOME", data},
                                   {"XDG_DATA_DIRS", data},
                                   {"XDG_CONFIG_HOME", data},
                                   {"XDG_CONFIG_DIRS", data},
                                   {"MAILCAPS", QFile::encodeName(desktop + QStringLiteral("/mailcap"))},
                                   {"BROWSER", "kit-no-web-browser"}});
    // Takes out the recorder that SetUp installed, so this run goes through the real opener and
    // opened_ stays empty.
    UserManual::SetOpenerForTests(nullptr);
    const QString document = program_ + QStringLiteral("/QuillKit Hepl Manual.doc");
    const QString webPage = program_ + QStringLiteral("/QuillKit Hepl Manual.html");
    for (const auto& [path, text] : {std::pair{document, QByteArray("{\\rtf1 manual}")},
                                     std::pair{webPage, QByteArray("<html><body>manual</body></html>")}}) {
        // Unlike the files Touch makes, these have content: the viewer's copy is compared with the
        // page's text at the end.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    MainWindowFixture window(Model::Quill, StringSet::English);
    // Chooses by the box's buttons and not by a queue: Yes to an offer, OK to anything else. It is
    // installed after the window is made, whose constructor sets its own answerer.
    CMsgBox::SetAnswerer([](const CMsgBox& box) -> std::optional<int> {
        return box.ControlSet() == CMsgBox::MSGBOX_YESNO ? IDYES : IDOK;
    });
    window.dialog->Commands().Dispatch(res::commands::kUserManual);
    // xdg-open runs as a separate process, so its failure and the box that follows may come after
    // Dispatch has returned; events must be processed until then.
    ASSERT_TRUE(WaitFor([] { return !CMsgBox::ShownBoxes().isEmpty(); })) << "no box after xdg-open failed";
    const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
    EXPECT_TRUE(box.text.contains(document)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(webPage)) << box.text.toStdString();
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(shown); })) << "the web page was not handed to its viewer";
    QFile copy(shown);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("<html><body>manual</body></html>"));
}

// Uses no fixture, so no test folder is set and the real program folder is reported. The second
// check fixes the search order on a sample path: /opt/kit/bin itself first, then
// share/doc/keyboardkit under its parent /opt/kit.
TEST(UserManualFolderTest, ProgramsFolderIsTheRunningProgramsOwn) {
    EXPECT_EQ(UserManual::ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(UserManual::SearchFolders(QStringLiteral("/opt/kit/bin")),
              (QStringList{QStringLiteral("/opt/kit/bin"), QStringLiteral("/opt/kit/share/doc/keyboardkit")}));
}

} // namespace
} // namespace kit::test
