// The about box of each model in both languages: its caption and its two lines, and that it
// has no buttons and closes with Esc.
#include "ModalSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/setting/CAboutDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <vector>

namespace kit::test {
namespace {

struct AboutCase {
    Model model;
    StringSet language;
    const char* caption;
    const char* version;
    const char* date;
};

TEST(AboutDlgTest, TextsPerModelAndLanguage) {
    const std::vector<AboutCase> cases{
        {Model::Brindle, StringSet::English, "About USBBrindleKit", "USBBrindleKit  V1.4",
         "Last Update Date 2016-07-28"},
        {Model::Brindle, StringSet::Chinese, "关于 USBBrindleKit", "USBBrindleKit  V1.4 版", "最后更新日期 2016-08-30"},
        {Model::Sorrel, StringSet::English, "About USBSorrelKit", "USBSorrelKit  V2.2", "Last Update Date 2016-08-30"},
        {Model::Sorrel, StringSet::Chinese, "关于 USBSorrelKit", "USBSorrelKit  V2.2 版", "最后更新日期 2016-07-30"},
        {Model::Tallow, StringSet::English, "About USBTallowKit", "USBTallowKit  V1.4", "Last Update Date 2016-08-31"},
        {Model::Tallow, StringSet::Chinese, "关于 USBTallowKit", "USBTallowKit  V1.4 版", "最后更新日期 2016-07-16"},
        {Model::Quill, StringSet::English, "About USBQuillUSB", "USBQuillUSB  V1.4", "Last Update Date 2017-01-17"},
        {Model::Quill, StringSet::Chinese, "关于 USBQuillUSB", "USBQuillUSB  V1.4 版", "最后更新日期 2017-01-17"},
    };
    // UiResources is switched through static calls, so a model and language chosen in the loop
    // outlast their row. The restorer is made before the first switch and lives past the last
    // dialog.
    const InterfaceRestorer restorer;
    for (const AboutCase& c : cases) {
        UiResources::SetModel(c.model);
        UiResources::SetInterfaceSet(c.language);
        // Built after both switches: nothing asks the dialog to reload, so it must take its texts
        // from the model and language set just above.
        const CAboutDlg about(ProfileFor(c.model));
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(about.ControlAs<QLabel>(res::about_dialog::kVersionLine)->text(), QString::fromUtf8(c.version));
        EXPECT_EQ(about.ControlAs<QLabel>(res::about_dialog::kDateLine)->text(), QString::fromUtf8(c.date));
        EXPECT_FALSE(about.ControlAs<QLabel>(res::about_dialog::kIcon)->pixmap().isNull());
    }
}

TEST(AboutDlgTest, CommandShowsABoxWithoutButtonsThatEscCloses) {
    MainWindowFixture window(Model::Sorrel);
    bool shown = false;
    // The handler has to be in place before the command runs, because the checks after Dispatch
    // expect the box to have opened and closed by then. The Esc sent here is what ends it.
    OnNextModal<CAboutDlg>([&](CAboutDlg& about) {
        shown = true;
        EXPECT_EQ(about.parentWidget(), window.dialog.get());
        EXPECT_TRUE(about.findChildren<QAbstractButton*>().isEmpty());
        // This button belongs to the window frame and is no child widget, so it does not clash
        // with the empty button list.
        EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);
        QTest::keyClick(&about, Qt::Key_Escape);
    });
    window.dialog->Commands().Dispatch(res::commands::kAbout);
    // The checks on the box sit inside the handler, so a command that opened nothing would skip
    // them; this flag catches that.
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kit::test
