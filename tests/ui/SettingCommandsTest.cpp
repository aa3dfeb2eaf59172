// The card setting, key property and about commands of the main window, from its menu and
// toolbar: each opens its own dialog modally over the main window, in the interface language.
#include "ModalSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/main/MainToolBar.h"
#include "ui/platform/MenuResource.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CVoiceSetDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include <vector>

namespace kit::test {
namespace {

// One row drives one menu run: the command whose item is triggered, the language the main window
// is built in, and what the opened dialog must then show. The caption is held as UTF-8 and decoded
// before the comparison. The class name is compared with the dialog's meta-object, so it carries
// its namespace.
struct CommandCase {
    int command;
    StringSet language;
    const char* caption;
    const char* className;
};

// Searches all the bar's descendants, so it does not matter which pop-up holds the item. The first
// match wins, and null means that no item carries the command.
QAction* MenuAction(const CTallowKitDlg& dialog, int command) {
    for (QAction* action : dialog.MenuBar()->findChildren<QAction*>()) {
        if (MenuResource::CommandOf(action) == command) {
            return action;
        }
    }
    return nullptr;
}

TEST(SettingCommandsTest, MenuItemsOpenTheirDialogsOverTheMainWindow) {
    const std::vector<CommandCase> cases{
        {res::commands::kCardSetting, StringSet::English, "Card Setting", "kit::CCardSetDlg"},
        {res::commands::kCardSetting, StringSet::Chinese, "磁卡设置", "kit::CCardSetDlg"},
        {res::commands::kKeyProperty, StringSet::English, "Key Property", "kit::CVoiceSetDlg"},
        {res::commands::kKeyProperty, StringSet::Chinese, "按键属性", "kit::CVoiceSetDlg"},
        {res::commands::kAbout, StringSet::English, "About USBTallowKit", "kit::CAboutDlg"},
        {res::commands::kAbout, StringSet::Chinese, "关于 USBTallowKit", "kit::CAboutDlg"},
    };
    for (const CommandCase& c : cases) {
        // The language goes in through the constructor, before the dialog is built, so each row
        // needs a window of its own.
        MainWindowFixture window(Model::Tallow, c.language);
        QAction* item = MenuAction(*window.dialog, c.command);
        ASSERT_NE(item, nullptr) << c.command;
        bool shown = false;
        // Set up before the trigger, since the flag is read as soon as trigger() returns: by then
        // the dialog must have been met and rejected.
        OnNextModal<DialogWindow>([&](DialogWindow& opened) {
            shown = true;
            EXPECT_STREQ(opened.metaObject()->className(), c.className);
            EXPECT_EQ(opened.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(opened.parentWidget(), window.dialog.get());
            opened.reject();
        });
        item->trigger();
        EXPECT_TRUE(shown) << c.caption;
    }
}

TEST(SettingCommandsTest, ToolbarCardButtonOpensTheCardSetting) {
    MainWindowFixture window(Model::Quill);
    QAction* card = nullptr;
    for (QAction* action : window.dialog->ToolBar()->actions()) {
        // Toolbar actions carry their command number in data(); an action without one reads as 0
        // and is passed over.
        if (action->data().toInt() == res::commands::kCardSetting) {
            card = action;
        }
    }
    ASSERT_NE(card, nullptr);
    bool shown = false;
    OnNextModal<CCardSetDlg>([&](CCardSetDlg& dialog) {
        shown = true;
        dialog.reject();
    });
    card->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace kit::test
