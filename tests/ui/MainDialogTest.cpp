/*
 * Builds the main window in its different models and languages and checks what it shows and what
 * its commands change. Most tests fill key records through the fixture, then act as the user or
 * the device would, with posted messages, clicks or command numbers, and compare the window with
 * the configuration. Posted messages take effect only at DeliverPosted, and the answer to a pop-up
 * menu or message box has to be queued before the message that opens it. A key's control number is
 * its record number plus 1003, and layers count from 0 in the records but from 1 on screen.
 */
#include "UiTestSupport.h"

#include "ui/app/SelfRestart.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/device/DeviceMessages.h"
#include "ui/main/KeyTexts.h"
#include "ui/main/MainToolBar.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/PopupMenu.h"
#include "ui/platform/UiMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace kit::test {

QString MainWindowFixture::Caption(int key) const {
    const CButtonCtrl* button = dialog->KeyButton(key);
    return button == nullptr ? QStringLiteral("<none>") : button->Caption();
}

namespace {

// Key values as the tests see them on screen: kA alone reads "a" and after Left Shift "A", and
// kOne after Left Shift reads "!".
constexpr KeyValue kA = 42;
constexpr KeyValue kB = 59;
constexpr KeyValue kOne = 14;

class MainDialogModels : public ::testing::TestWithParam<Model> {};

TEST_P(MainDialogModels, StartsOnLayerOneOfflineWithEmptyKeys) {
    MainWindowFixture f(GetParam());
    const ModelProfile& profile = ProfileFor(GetParam());
    CTallowKitDlg& dialog = *f.dialog;

    EXPECT_EQ(dialog.LayerBox()->count(), profile.layerCount);
    EXPECT_EQ(dialog.LayerBox()->currentIndex(), 0);
    // Picture 158 is the dial for layer 1 and 159 for layer 2; 165 is the link picture when
    // off-line and 164 when on-line.
    EXPECT_EQ(dialog.LayerDial()->PictureId(), 158u);
    EXPECT_EQ(dialog.LinkPicture()->PictureId(), 165u);
    EXPECT_EQ(dialog.StatusText()->text(), QStringLiteral("USB Off-Line"));
    EXPECT_FALSE(dialog.DeviceConnected());
    EXPECT_TRUE(dialog.ContentBox()->toPlainText().isEmpty());
    EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(profile.dialogCaption));

    for (int k = 0; k < kKeyRecordCount; ++k) {
        CButtonCtrl* button = dialog.KeyButton(k);
        // Comparing the two truth values catches both a used record without a button and a button
        // on a record the model does not use.
        ASSERT_EQ(button != nullptr, profile.IsUsedRecord(k)) << "key " << k;
        if (button != nullptr) {
            EXPECT_EQ(button->ControlId(), 1003 + k);
            EXPECT_EQ(dialog.Control(1003 + k), button);
            EXPECT_TRUE(button->Caption().isEmpty());
            // Records from kFirstLockRecord on are key-lock positions, which have smaller buttons.
            EXPECT_EQ(button->size(), k < kFirstLockRecord ? QSize(44, 50) : QSize(26, 20)) << "key " << k;
        }
    }
}

TEST_P(MainDialogModels, ContextMenuOffersTheModelsLayers) {
    MainWindowFixture f(GetParam());
    const int layers = ProfileFor(GetParam()).layerCount;
    // The call names no model, so the fixture has to exist first for the layer items to match the
    // model under test.
    std::unique_ptr<QMenu> popup(MenuResource::LoadPopup(166, 0, nullptr, {}));
    ASSERT_TRUE(popup);
    const auto items = popup->actions();
    ASSERT_EQ(items.size(), 6); // the specified three, then a separator, Undo and Redo
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(MenuResource::CommandOf(items[4]), 32860);
    EXPECT_EQ(MenuResource::CommandOf(items[5]), 32861);
    EXPECT_EQ(MenuResource::CommandOf(items[0]), 32834);
    EXPECT_EQ(MenuResource::CommandOf(items[1]), 32835);
    ASSERT_NE(items[2]->menu(), nullptr);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Set As Layer Key"));
    const auto layerItems = items[2]->menu()->actions();
    ASSERT_EQ(layerItems.size(), layers);
    EXPECT_EQ(layerItems.last()->text(), QStringLiteral("Layer %1").arg(layers));
    for (int command = 32836; command <= 32841; ++command) {
        // A command minus 32835 is its layer number: 32836 is layer 1 and 32841 is layer 6. With
        // four layers, 32839 has a handler and 32840 has none.
        EXPECT_EQ(f.dialog->Commands().Has(command), command - 32835 <= layers) << command;
    }
}

// The model name becomes part of the test name, so it must be unique and consist of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(AllModels, MainDialogModels, ::testing::ValuesIn(kAllModels),
                         [](const auto& paramInfo) { return std::string(ProfileFor(paramInfo.param).modelName); });

TEST(MainDialog, CaptionsFollowTheShownLayer) {
    MainWindowFixture f(Model::Tallow);
    f.SetKey(0, 0, {kLShiftValue, kA, kB});
    f.SetKey(1, 0, {kA});
    f.SetKey(1, 1, {kB});
    f.Config().SetLayerKey(2, 3, 6);
    // SetLayerKey changes only the configuration, so the button has to be refreshed by hand; the
    // fixture's SetKey needs no such call.
    f.dialog->refreshKey(2);
    // Several values stand one to a line in their shifted form, while a single letter is shown in
    // lower case.
    EXPECT_EQ(f.Caption(0), QStringLiteral("LShift\r\nA\r\nB"));
    EXPECT_EQ(f.Caption(1), QStringLiteral("a"));
    EXPECT_EQ(f.Caption(2), QStringLiteral("L3"));

    // Index 1 is layer 2. Key 0 holds nothing there and goes blank, while a layer key belongs to
    // no single layer and keeps its "L3".
    f.dialog->LayerBox()->setCurrentIndex(1);
    EXPECT_EQ(f.app->selection.currentLayer, 1);
    EXPECT_EQ(f.dialog->LayerDial()->PictureId(), 159u);
    EXPECT_EQ(f.Caption(0), QString());
    EXPECT_EQ(f.Caption(1), QStringLiteral("b"));
    EXPECT_EQ(f.Caption(2), QStringLiteral("L3"));

    f.dialog->ResetLayerSelection();
    EXPECT_EQ(f.dialog->LayerBox()->currentIndex(), 0);
    EXPECT_EQ(f.dialog->LayerDial()->PictureId(), 158u);
    EXPECT_EQ(f.Caption(1), QStringLiteral("a"));
}

TEST(MainDialog, HoverShowsEveryLayerAndLeaveEmptiesTheBox) {
    MainWindowFixture f(Model::Tallow);
    f.SetKey(5, 0, {kA});
    // Layer index 2 is shown as "Layer 3". Index 1 stays empty, so the hover text has no line for
    // layer 2.
    f.SetKey(5, 2, {kLShiftValue, kOne});
    f.Config().SetLayerKey(6, 2, 6);

    PostWindowMessage(f.dialog.get(), UM_KEY_HOVER, 1003 + 5);
    DeliverPosted();
    // ContentText keeps the CR LF breaks, whereas the text box hands back the same text with plain
    // line feeds.
    EXPECT_EQ(f.dialog->ContentText(), QStringLiteral("Layer 1: a\r\nLayer 3: LShift + !\r\n"));
    EXPECT_EQ(f.dialog->ContentBox()->toPlainText(), QStringLiteral("Layer 1: a\nLayer 3: LShift + !\n"));
    EXPECT_EQ(f.app->selection.currentKey, 0) << "hovering does not choose the key";

    PostWindowMessage(f.dialog.get(), UM_KEY_HOVER, 1003 + 6);
    DeliverPosted();
    EXPECT_EQ(f.dialog->ContentText(), QStringLiteral("L2 (Layer 2)"));

    PostWindowMessage(f.dialog.get(), UM_KEY_LEAVE, 1003 + 6);
    DeliverPosted();
    EXPECT_TRUE(f.dialog->ContentBox()->toPlainText().isEmpty());
}

TEST(MainDialog, HoverTextInChineseUsesChineseLayerNames) {
    MainWindowFixture f(Model::Quill, StringSet::Chinese);
    f.Config().SetLayerKey(78, 4, 4);
    // Calling ShowKeyContent directly skips the hover message, so nothing has to be delivered. The
    // "L4" label stays the same in Chinese; only the layer name in brackets is translated.
    f.dialog->ShowKeyContent(78);
    EXPECT_EQ(f.dialog->ContentText(), QStringLiteral("L4 (第四层)"));
    EXPECT_EQ(f.dialog->StatusText()->text(), QStringLiteral("USB未连接"));
}

// A key with something on every layer shows every layer's line whole, without scrolling, in
// each model and language.
TEST(MainDialog, ContentBoxShowsEveryLayerLineWhole) {
    for (const Model model : kAllModels) {
        for (const StringSet language : {StringSet::English, StringSet::Chinese}) {
            MainWindowFixture f(model, language);
            // Not every model uses the same records, so the key is taken from the profile instead
            // of being a fixed number.
            const int key = f.app->profile.UsedRecords().front();
            const int layers = f.app->profile.layerCount;
            for (int layer = 0; layer < layers; ++layer) {
                f.SetKey(key, layer, {kLShiftValue, kA});
            }
            f.dialog->ShowKeyContent(key);
            const QPlainTextEdit* box = f.dialog->ContentBox();
            // Each line ends in a break, which leaves one empty block at the end. Six layers give
            // seven blocks, and the last one with text is number 5.
            ASSERT_EQ(box->document()->blockCount(), layers + 1); // the last line ends in a break
            const std::string where =
                std::string(f.app->profile.programName) + (language == StringSet::Chinese ? ", zh" : ", en");
            QTextCursor first(box->document()->firstBlock());
            QTextCursor last(box->document()->findBlockByNumber(layers - 1));
            EXPECT_GE(box->cursorRect(first).top(), 0) << where;
            // cursorRect counts from the top of the viewport, so the last visible pixel row is its
            // height minus 1.
            EXPECT_LE(box->cursorRect(last).bottom(), box->viewport()->height() - 1) << where;
            EXPECT_EQ(box->verticalScrollBar()->value(), 0) << where;
        }
    }
}

// The main window can be minimised (where its template says so) and closed; it has a fixed size,
// so it offers no maximise button.
TEST(MainDialog, FrameOffersMinimiseAndCloseOnly) {
    for (const Model model : kAllModels) {
        for (const StringSet language : {StringSet::English, StringSet::Chinese}) {
            MainWindowFixture f(model, language);
            const Qt::WindowFlags flags = f.dialog->windowHandle()->flags();
            // The English Sorrel window is the one combination that has no minimise button.
            const bool sorrelEnglish = model == Model::Sorrel && language == StringSet::English;
            EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), !sorrelEnglish);
            // Equal minimum and maximum sizes are what keep the user from resizing the window.
            EXPECT_EQ(f.dialog->minimumSize(), f.dialog->maximumSize());
        }
    }
}

TEST(MainDialog, LongHoverTextIsCutAfterAPlus) {
    MainWindowFixture f(Model::Tallow);
    // 52 values on each of the six layers give a text far wider than the box.
    std::vector<KeyValue> many(52, kA);
    for (int layer = 0; layer < 6; ++layer) {
        f.SetKey(7, layer, many);
    }
    f.dialog->ShowKeyContent(7);
    const QString text = f.dialog->ContentText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("+ ..."))) << text.toStdString();
    EXPECT_LT(f.dialog->ContentBox()->fontMetrics().horizontalAdvance(text), f.dialog->ContentBox()->width());
}

// FitContentText returns a text that fits unchanged, line break included. Otherwise it cuts after
// a plus and adds " ...", and where no plus can be kept only that mark is left.
TEST(ContentFitting, CutsToTheLastPlusOrToNothing) {
    const QFontMetrics metrics(QApplication::font());
    const QString shortText = QStringLiteral("Layer 1: a + b\r\n");
    EXPECT_EQ(FitContentText(shortText, metrics, 10000), shortText);

    const QString plusless = QString(200, u'x');
    EXPECT_EQ(FitContentText(plusless, metrics, 100), QStringLiteral(" ..."));

    // The box is narrower than ten characters: nothing is kept.
    EXPECT_EQ(FitContentText(QStringLiteral("a + b + c + d"), metrics, 5), QStringLiteral(" ..."));

    const QString sums = QStringLiteral("Layer 1: ") + QStringLiteral("a + ").repeated(80);
    const QString fitted = FitContentText(sums, metrics, 300);
    EXPECT_TRUE(fitted.endsWith(QStringLiteral("+ ...")));
    // chopped(4) takes off the space and three dots. What remains must be an untouched beginning
    // of the original text, ending in a plus.
    EXPECT_TRUE(sums.startsWith(fitted.chopped(4)));
    // The added mark counts towards the width limit too.
    EXPECT_LE(metrics.horizontalAdvance(fitted), 300);
}

// Each step queues a menu choice before posting the right click, because the menu opens and takes
// its choice while the message is delivered.
TEST(MainDialog, ContextMenuActsOnTheClickedKey) {
    MainWindowFixture f(Model::Tallow);
    f.SetKey(78, 0, {kA});
    f.SetKey(78, 1, {kB});

    // A key-lock position (control 1081) is record 78.
    PopupMenu::SetNextChoice(32837);
    PostWindowMessage(f.dialog.get(), UM_KEY_RBUTTONUP, 1081);
    DeliverPosted();
    // Unlike hovering, a right click makes the key the current one, and the commands act on the
    // current key.
    EXPECT_EQ(f.app->selection.currentKey, 78);
    // Command 32837 is layer 2 (32837 - 32835). Making a key a layer key also empties its
    // sequences, so the "a" stored before is gone.
    EXPECT_EQ(f.Config().keys[78].layerKey, 2);
    EXPECT_EQ(f.Config().keys[78].layers[0].count, 0);
    EXPECT_EQ(f.Caption(78), QStringLiteral("L2"));

    // Clear Layer on a layer key removes the layer function. The caption is then blank, since the
    // earlier sequences do not come back.
    PopupMenu::SetNextChoice(32834);
    PostWindowMessage(f.dialog.get(), UM_KEY_RBUTTONUP, 1081);
    DeliverPosted();
    EXPECT_EQ(f.Config().keys[78].layerKey, 0);
    EXPECT_EQ(f.Caption(78), QString());

    // Clear Layer on layer 2 keeps layer 1; Clear All empties everything.
    f.SetKey(10, 0, {kA});
    f.SetKey(10, 1, {kB});
    // Clear Layer works on the layer being shown, so layer 2 must be selected first. Switching
    // back afterwards shows that "a" on layer 1 is untouched.
    f.dialog->LayerBox()->setCurrentIndex(1);
    PopupMenu::SetNextChoice(32834);
    PostWindowMessage(f.dialog.get(), UM_KEY_RBUTTONUP, 1003 + 10);
    DeliverPosted();
    EXPECT_EQ(f.Config().keys[10].layers[1].count, 0);
    f.dialog->LayerBox()->setCurrentIndex(0);
    EXPECT_EQ(f.Caption(10), QStringLiteral("a"));

    PopupMenu::SetNextChoice(0); // dismissed: nothing changes
    PostWindowMessage(f.dialog.get(), UM_KEY_RBUTTONUP, 1003 + 10);
    DeliverPosted();
    EXPECT_EQ(f.Caption(10), QStringLiteral("a"));

    // The dismissed menu before this left the key as it was, so the emptying can only come from
    // Clear All.
    PopupMenu::SetNextChoice(32835);
    PostWindowMessage(f.dialog.get(), UM_KEY_RBUTTONUP, 1003 + 10);
    DeliverPosted();
    EXPECT_EQ(f.Config().keys[10].layers[0].count, 0);
    EXPECT_EQ(f.Caption(10), QString());
}

TEST(MainDialog, QuillIgnoresLayersItDoesNotHave) {
    MainWindowFixture f(Model::Quill);
    f.SetKey(3, 0, {kA});
    // No click comes first here, so the key the commands act on is set by hand.
    f.app->selection.currentKey = 3;
    // Quill has four layers. 32840 would be layer 5 and has no handler, so Dispatch returns false
    // and the record stays as it was; 32839 is layer 4, the last one.
    EXPECT_FALSE(f.dialog->Commands().Dispatch(32840));
    EXPECT_EQ(f.Config().keys[3].layerKey, 0);
    EXPECT_TRUE(f.dialog->Commands().Dispatch(32839));
    EXPECT_EQ(f.Caption(3), QStringLiteral("L4"));
}

TEST(MainDialog, LinkStateFollowsTheDeviceMessages) {
    MainWindowFixture f(Model::Sorrel, StringSet::Chinese);
    PostWindowMessage(f.dialog.get(), UM_USB_ONLINE);
    DeliverPosted();
    EXPECT_TRUE(f.dialog->DeviceConnected());
    EXPECT_EQ(f.dialog->LinkPicture()->PictureId(), 164u);
    EXPECT_EQ(f.dialog->StatusText()->text(), QStringLiteral("USB已连接"));
    // The window starts off-line, so only after the on-line message does this one test a real
    // change back.
    PostWindowMessage(f.dialog.get(), UM_USB_OFFLINE);
    DeliverPosted();
    EXPECT_FALSE(f.dialog->DeviceConnected());
    EXPECT_EQ(f.dialog->LinkPicture()->PictureId(), 165u);
}

// A keyboard this user may not open: off-line, and one box in the window's language that says
// what to do; the product's own texts stay as they are.
TEST(MainDialog, AKeyboardClosedToTheUserIsOffLineAndTheBoxSaysWhy) {
    struct Case {
        StringSet language;
        QString title;
        QString start;
        QString offLine;
    };
    const Case cases[] = {
        {StringSet::English, QStringLiteral("No Permission"), QStringLiteral("The keyboard is connected, but"),
         QStringLiteral("USB Off-Line")},
        {StringSet::Chinese, QStringLiteral("没有权限"), QStringLiteral("键盘已连接"), QStringLiteral("USB未连接")},
    };
    for (const Case& c : cases) {
        MainWindowFixture f(Model::Quill, c.language);
        CMsgBox::ClearShown();
        // The answer must be waiting before delivery, because the box opens while the messages are
        // handled.
        CMsgBox::SetNextAnswer(1);
        PostWindowMessage(f.dialog.get(), UM_USB_ONLINE);
        // The refusal comes after the on-line message and has to undo it: the window ends up
        // off-line, with exactly one box shown.
        PostWindowMessage(f.dialog.get(), UM_USB_NO_ACCESS);
        DeliverPosted();
        EXPECT_FALSE(f.dialog->DeviceConnected());
        EXPECT_EQ(f.dialog->StatusText()->text(), c.offLine);
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1);
        EXPECT_EQ(CMsgBox::ShownBoxes()[0].title, c.title);
        EXPECT_TRUE(CMsgBox::ShownBoxes()[0].text.startsWith(c.start)) << CMsgBox::ShownBoxes()[0].text.toStdString();
        EXPECT_TRUE(CMsgBox::ShownBoxes()[0].text.contains(QStringLiteral("70-keyboardkit.rules")));
        // The command quoted in the box names the model of this window, here quill.
        EXPECT_TRUE(CMsgBox::ShownBoxes()[0].text.contains(QStringLiteral("kitctl --model quill devices")));
        CMsgBox::ClearAnswers();
        // The record of shown boxes outlives the window. Without clearing it, a box from this case
        // could be counted in a later test.
        CMsgBox::ClearShown();
    }
}

TEST(MainDialog, EscapeEnterAndCtrlLabelsDoNothing) {
    MainWindowFixture f(Model::Tallow);
    int dispatched = 0;
    for (int command : {32788, 32789, 32790, 32795, 32797}) {
        // Counting handlers take the place of the real ones, so a key that did reach a command
        // would be counted without running it.
        f.dialog->Commands().Set(command, [&dispatched] { ++dispatched; });
    }
    // A QDialog by default closes on Escape and lets Enter press its default button; this window
    // must do neither.
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    QTest::keyClick(f.dialog.get(), Qt::Key_Return);
    QTest::keyClick(f.dialog.get(), Qt::Key_Enter);
    for (Qt::Key key : {Qt::Key_N, Qt::Key_O, Qt::Key_S, Qt::Key_Q, Qt::Key_C}) {
        QTest::keyClick(f.dialog.get(), key, Qt::ControlModifier);
    }
    // Delivering what is posted lets a delayed close or command show up before the checks.
    DeliverPosted();
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(dispatched, 0);
}

TEST(MainDialog, MenuAndToolbarReachTheCommandTable) {
    MainWindowFixture f(Model::Tallow, StringSet::Chinese);
    std::vector<int> seen;
    // Handlers are replaced after the window is built, and its menu and toolbar still reach them.
    // The command number is therefore looked up when an item is triggered, not bound when the item
    // is made.
    f.dialog->Commands().Set(32790, [&seen] { seen.push_back(32790); });
    f.dialog->Commands().Set(32791, [&seen] { seen.push_back(32791); });

    const auto menus = f.dialog->MenuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("文件(&F)"));
    QAction* save = menus[0]->menu()->actions()[3];
    // The key combination is only part of the label, after the tab and with a space behind it. The
    // action's own shortcut is empty, so Ctrl+S does not trigger it.
    EXPECT_EQ(save->text(), QStringLiteral("保存(&S)\tCtrl+S "));
    EXPECT_TRUE(save->shortcut().isEmpty());
    save->trigger();

    const auto tools = f.dialog->ToolBar()->actions();
    ASSERT_EQ(tools.size(), 8);
    EXPECT_EQ(tools[3]->text(), QStringLiteral("写入"));
    EXPECT_EQ(tools[3]->toolTip(), QStringLiteral("写键盘"));
    auto* button = qobject_cast<QToolButton*>(f.dialog->ToolBar()->widgetForAction(tools[3]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(48, 60));
    tools[3]->trigger();

    f.dialog->Commands().Set(32793, [&seen] { seen.push_back(32793); });
    menus[1]->menu()->actions()[3]->trigger(); // Card Setting
    // The order shows which item sent which command: menu Save 32790, the toolbar's write button
    // 32791 and Card Setting 32793.
    EXPECT_EQ(seen, (std::vector<int>{32790, 32791, 32793}));
}

TEST(MainDialog, ClickingAKeyRunsTheEditorAndRefreshesTheKey) {
    MainWindowFixture f(Model::Brindle);
    // The editor stands in for the key board window. It relies on the click having set currentKey,
    // and it writes to the configuration without a refresh, so the caption "b" proves that the
    // window redraws the key once the editor returns.
    f.dialog->SetKeyEditor([](CTallowKitDlg& dialog) {
        const std::vector<KeyValue> values{kB};
        dialog.App().Config().SetKeySequence(dialog.App().selection.currentKey, 0, values);
    });
    QTest::mouseClick(f.dialog->KeyButton(4), Qt::LeftButton);
    EXPECT_EQ(f.app->selection.currentKey, 4);
    EXPECT_EQ(f.Caption(4), QStringLiteral("b"));
}

TEST(MainDialog, QuitClosesWithoutRestarting) {
    MainWindowFixture f(Model::Tallow);
    int restarts = 0;
    SetRestartHook([&restarts](const QString&) { return ++restarts > 0; });
    // Marks a restart for the next close, so a count of 0 shows that Quit drops it.
    f.dialog->RestartOnClose({});
    f.dialog->Commands().Dispatch(32795);
    DeliverPosted();
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(restarts, 0);
    // The hook refers to a local counter and must not outlive this test.
    SetRestartHook(nullptr);
}

} // namespace
} // namespace kit::test
