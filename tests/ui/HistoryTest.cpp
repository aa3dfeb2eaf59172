// Undo and Redo in the main window: every kind of change, made as the user makes it, taken
// back and made again; the items that name the step; the shortcuts; the key context menu.
#include "CommandTestSupport.h"
#include "ModalSupport.h"

#include "res/ResourceIds.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/controls/CEditCtrl.h"
#include "ui/platform/PopupMenu.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CKeyboardDlg.h"
#include "ui/setting/CVoiceSetDlg.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kit::test {
namespace {

constexpr int kUndo = res::commands::kUndo;
constexpr int kRedo = res::commands::kRedo;
constexpr KeyValue kB = 59;
constexpr KeyValue kQ = 57;

bool SameBytes(const KeyConfig& a, const KeyConfig& b) {
    return std::memcmp(&a, &b, sizeof(KeyConfig)) == 0;
}

// Every key's caption, as the window shows them now.
std::vector<QString> Captions(const MainWindowFixture& w) {
    std::vector<QString> captions;
    for (int k = 0; k < kKeyRecordCount; ++k) {
        captions.push_back(w.Caption(k));
    }
    return captions;
}

QAction* SettingItem(const MainWindowFixture& w, int command) {
    const QList<QAction*> found = ActionsFor(*w.dialog, command);
    return found.isEmpty() ? nullptr : found.front();
}

// Runs the key set board for a click on `key`: adds `value` and confirms.
void ConfirmBoardOnKey(MainWindowFixture& w, int key, KeyValue value) {
    OnNextModal<CKeyboardDlg>([value](CKeyboardDlg& board) {
        board.ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + value)->click();
        board.ControlAs<QAbstractButton>(res::key_set_board::kConfirm)->click();
    });
    w.dialog->OnKeyClicked(res::main_dialog::kFirstKeyButton + key);
}

// Opens the card setting dialog, runs `inside` in it and leaves it with `closeWith`.
void InCardSetting(MainWindowFixture& w, const std::function<void(CCardSetDlg&)>& inside, int closeWith) {
    OnNextModal<CCardSetDlg>([&inside, closeWith](CCardSetDlg& card) {
        inside(card);
        Click(card.Control(closeWith));
    });
    w.Run(res::commands::kCardSetting);
}

// A file of the private data home with these bytes.
QString WriteFile(const PrivateDataHome& home, const QString& name, const QByteArray& bytes) {
    QFile file(home.File(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QByteArray FileOf(const KeyConfig& config, const ModelProfile& profile) {
    const std::string bytes = SavedFileBytes(config, profile, "other.dat");
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

struct StepCase {
    const char* name;
    std::function<void(MainWindowFixture&, const PrivateDataHome&)> step;
    QString undoText; // the Undo item's text once the step is made
};

const std::vector<StepCase>& StepCases() {
    static const std::vector<StepCase> cases{
        {"key set board on layer 2",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             w.dialog->LayerBox()->setCurrentIndex(1);
             ConfirmBoardOnKey(w, 11, kB);
         },
         "&Undo Key Set (key 12, layer 2)\tCtrl+Z"},
        {"key set board on a key-lock position",
         [](MainWindowFixture& w, const PrivateDataHome&) { ConfirmBoardOnKey(w, kFirstLockRecord + 1, kQ); },
         "&Undo Key Set (key-lock position 2, layer 1)\tCtrl+Z"},
        {"clear layer",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             w.app->selection.currentKey = kFirstLockRecord;
             w.dialog->LayerBox()->setCurrentIndex(1);
             w.Run(res::commands::kClearSelected);
         },
         "&Undo Clear Layer (key-lock position 1, layer 2)\tCtrl+Z"},
        {"clear all of a key",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             w.app->selection.currentKey = w.Profile().UsedRecords().front();
             w.Run(res::commands::kClearAll);
         },
         "&Undo Clear All (key 1)\tCtrl+Z"},
        {"set as layer key",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             w.app->selection.currentKey = kFirstLockRecord;
             w.Run(res::commands::kFirstLayerKey + 2);
         },
         "&Undo Set As Layer Key L3 (key-lock position 1)\tCtrl+Z"},
        {"card side on the board, card setting cancelled",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             InCardSetting(
                 w,
                 [](CCardSetDlg& card) {
                     OnNextModal<CKeyboardDlg>([](CKeyboardDlg& board) {
                         board.ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + kQ)->click();
                         board.ControlAs<QAbstractButton>(res::key_set_board::kConfirm)->click();
                     });
                     QTest::mouseDClick(card.SequenceBox(4), Qt::LeftButton); // track 2's suffix
                     DeliverPosted();                                         // the board runs
                 },
                 res::card_set_dialog::kCancel);
         },
         "&Undo Key Set (Track 2 suffix)\tCtrl+Z"},
        {"card setting confirmed",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             InCardSetting(
                 w, [](CCardSetDlg& card) { Click(card.Control(res::card_set_dialog::kFirstEnterBox + 1)); },
                 res::card_set_dialog::kConfirm);
         },
         "&Undo Card Setting\tCtrl+Z"},
        {"key property confirmed",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             OnNextModal<CVoiceSetDlg>([](CVoiceSetDlg& dialog) {
                 Click(dialog.Control(res::key_property_dialog::kRepeatBox));
                 Click(dialog.Control(res::key_property_dialog::kConfirm));
             });
             w.Run(res::commands::kKeyProperty);
         },
         "&Undo Key Property\tCtrl+Z"},
        {"new", [](MainWindowFixture& w, const PrivateDataHome&) { w.Run(res::commands::kNew); }, "&Undo New\tCtrl+Z"},
        {"open",
         [](MainWindowFixture& w, const PrivateDataHome& home) {
             KeyConfig other = KeyConfig::StartUp(w.Profile().recordCount, w.Profile().layerCount);
             other.SetKeySequence(20, 3, std::vector<KeyValue>{kB, kQ});
             FileDialog::SetNextFileName(WriteFile(home, QStringLiteral("other.dat"), FileOf(other, w.Profile())));
             w.Run(res::commands::kOpen);
         },
         "&Undo Open other.dat\tCtrl+Z"},
        {"open of a file that is no configuration",
         [](MainWindowFixture& w, const PrivateDataHome& home) {
             FileDialog::SetNextFileName(
                 WriteFile(home, QStringLiteral("junk.dat"), "<!DOCTYPE html><html><body><p>a page</p></body></html>"));
             w.Run(res::commands::kOpen);
         },
         "&Undo Open junk.dat\tCtrl+Z"},
        {"clear all setting",
         [](MainWindowFixture& w, const PrivateDataHome&) {
             AnswerBoxes({IDYES});
             w.Run(res::commands::kClearAllSettings);
         },
         "&Undo Clear All Setting\tCtrl+Z"},
    };
    return cases;
}

// Each kind of change, then Undo and Redo: the exact configuration before and after comes
// back (its bytes and its written file), and the captions with it.
TEST(History, EveryKindOfStepIsUndoneAndRedoneExactly) {
    for (const StepCase& c : StepCases()) {
        SCOPED_TRACE(c.name);
        PrivateDataHome home;
        MainWindowFixture w(Model::Tallow);
        FillSample(w.Config(), w.Profile());
        w.Config().SetKeySequence(11, 1, std::vector<KeyValue>{kQ, kQ, kQ}); // left in the slots after a shorter one
        w.RefreshAll();
        const KeyConfig before = w.Config();
        EXPECT_FALSE(SettingItem(w, kUndo)->isEnabled());

        c.step(w, home);
        DeliverPosted();
        const KeyConfig after = w.Config();
        const std::vector<QString> captionsAfter = Captions(w);
        ASSERT_FALSE(SameBytes(before, after)) << "the step changed nothing";
        EXPECT_EQ(w.app->History().UndoCount(), 1u);
        EXPECT_EQ(SettingItem(w, kUndo)->text(), c.undoText);
        EXPECT_TRUE(SettingItem(w, kUndo)->isEnabled());
        EXPECT_FALSE(SettingItem(w, kRedo)->isEnabled());

        w.Run(kUndo);
        EXPECT_TRUE(SameBytes(w.Config(), before));
        EXPECT_TRUE(SameConfig(w.Config(), before, w.Profile()));
        w.RefreshAll(); // what a full redraw shows is what the undo left on the keys
        const std::vector<QString> captionsBefore = Captions(w);
        w.Run(kRedo);
        EXPECT_TRUE(SameBytes(w.Config(), after));
        EXPECT_EQ(Captions(w), captionsAfter);
        w.Run(kUndo);
        EXPECT_EQ(Captions(w), captionsBefore);
        EXPECT_FALSE(SettingItem(w, kUndo)->isEnabled());
        EXPECT_EQ(SettingItem(w, kRedo)->text(), QString(c.undoText)
                                                     .replace(QStringLiteral("&Undo"), QStringLiteral("&Redo"))
                                                     .replace(QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+Y")));
    }
}

// What leaves the configuration as it was makes no step: cancelled dialogs, a declined
// question, Save, a board confirmed with what the key held.
TEST(History, WhatChangesNothingMakesNoStep) {
    PrivateDataHome home;
    MainWindowFixture w(Model::Tallow);
    FillSample(w.Config(), w.Profile());
    w.app->selection.currentKey = w.Profile().UsedRecords().front();
    w.Run(res::commands::kClearAll); // one step, to see that nothing below drops it
    ASSERT_EQ(w.app->History().UndoCount(), 1u);

    AnswerBoxes({IDNO});
    w.Run(res::commands::kClearAllSettings);
    OnNextModal<CVoiceSetDlg>([](CVoiceSetDlg& dialog) { Click(dialog.Control(res::key_property_dialog::kCancel)); });
    w.Run(res::commands::kKeyProperty);
    InCardSetting(
        w, [](CCardSetDlg&) {}, res::card_set_dialog::kConfirm);
    FileDialog::SetNextFileName(home.File(QStringLiteral("saved.dat")));
    w.Run(res::commands::kSave);
    ASSERT_TRUE(QFile::exists(home.File(QStringLiteral("saved.dat"))));
    OnNextModal<CKeyboardDlg>(
        [](CKeyboardDlg& board) { board.ControlAs<QAbstractButton>(res::key_set_board::kCancel)->click(); });
    w.dialog->OnKeyClicked(res::main_dialog::kFirstKeyButton + 5);
    DeliverPosted();

    EXPECT_EQ(w.app->History().UndoCount(), 1u);
    EXPECT_EQ(SettingItem(w, kUndo)->text(), QStringLiteral("&Undo Clear All (key 1)\tCtrl+Z"));
}

// The menus' Ctrl+ texts stay labels: none of them touches a configuration that has
// something to lose. Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are the window's only shortcuts.
TEST(History, OnlyUndoAndRedoHaveShortcuts) {
    MainWindowFixture w(Model::Tallow);
    FillSample(w.Config(), w.Profile());
    w.app->selection.currentKey = 0;
    w.Run(res::commands::kClearAll);
    const KeyConfig cleared = w.Config();
    AnswerBoxes({IDYES, IDYES, IDYES}); // would let Clear All Setting go on, were it reached
    FileDialog::SetNextFileName(QStringLiteral("/nonexistent/x.dat"));
    w.dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.dialog.get()));
    // (The labels of the dialogs' commands are left out: were one reached, its dialog would wait.)
    for (const Qt::Key key : {Qt::Key_N, Qt::Key_O, Qt::Key_S, Qt::Key_Q, Qt::Key_R, Qt::Key_W, Qt::Key_C}) {
        QTest::keyClick(w.dialog.get(), key, Qt::ControlModifier);
    }
    DeliverPosted();
    EXPECT_TRUE(w.dialog->isVisible());
    EXPECT_TRUE(SameBytes(w.Config(), cleared));
    EXPECT_TRUE(CMsgBox::ShownBoxes().isEmpty());

    const KeyConfig sample = [&w] {
        KeyConfig config = KeyConfig::StartUp(w.Profile().recordCount, w.Profile().layerCount);
        FillSample(config, w.Profile());
        return config;
    }();
    QTest::keyClick(w.dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameBytes(w.Config(), sample));
    QTest::keyClick(w.dialog.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(SameBytes(w.Config(), cleared));
    QTest::keyClick(w.dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.dialog.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(SameBytes(w.Config(), cleared));

    QStringList shortcuts;
    for (const QShortcut* shortcut : w.dialog->findChildren<QShortcut*>()) {
        shortcuts.append(shortcut->key().toString());
    }
    for (const QAction* action : w.dialog->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) {
            shortcuts.append(action->shortcut().toString());
        }
    }
    shortcuts.sort();
    EXPECT_EQ(shortcuts,
              (QStringList{QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("Ctrl+Y"), QStringLiteral("Ctrl+Z")}));
}

// The items come after the specified ones in both menus, in the window's language, and a
// screen reader reads the step's name; a hovered key's content box follows the undo.
TEST(History, ItemsInChineseAndTheKeyMenuUndoesToo) {
    MainWindowFixture w(Model::Tallow, StringSet::Chinese);
    w.SetKey(11, 1, {kB});
    w.dialog->LayerBox()->setCurrentIndex(1);
    w.app->selection.currentKey = 11;
    w.Run(res::commands::kClearSelected);
    ASSERT_EQ(w.Caption(11), QString());

    const QList<QAction*> setting = w.dialog->MenuBar()->actions()[1]->menu()->actions();
    ASSERT_EQ(setting.size(), 11);
    EXPECT_EQ(setting[7]->text(), QStringLiteral("清除全部设置\tCtrl+C ")); // the last specified item, as it was
    EXPECT_TRUE(setting[8]->isSeparator());
    EXPECT_EQ(MenuResource::CommandOf(setting[9]), kUndo);
    EXPECT_EQ(setting[9]->text(), QStringLiteral("撤销删除本层（按键12，第2层）(&U)\tCtrl+Z"));
    EXPECT_EQ(setting[10]->text(), QStringLiteral("重做(&R)\tCtrl+Y"));
    EXPECT_FALSE(setting[10]->isEnabled());

    QMenu* menu = w.dialog->MenuBar()->actions()[1]->menu();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->childCount(), 11);
    EXPECT_TRUE(reader->child(9)->text(QAccessible::Name).startsWith(QStringLiteral("撤销删除本层（按键12，第2层）")));
    EXPECT_TRUE(reader->child(10)->state().disabled);

    w.dialog->OnKeyHover(res::main_dialog::kFirstKeyButton + 11);
    PopupMenu::SetNextChoice(kUndo);
    PostWindowMessage(w.dialog.get(), UM_KEY_RBUTTONUP, res::main_dialog::kFirstKeyButton + 11);
    DeliverPosted();
    EXPECT_EQ(w.Caption(11), QStringLiteral("b"));
    EXPECT_EQ(w.dialog->ContentText(), QStringLiteral("第二层: b\r\n"));
    PopupMenu::SetNextChoice(kUndo); // nothing left to undo: the greyed item cannot be chosen
    PostWindowMessage(w.dialog.get(), UM_KEY_RBUTTONUP, res::main_dialog::kFirstKeyButton + 11);
    DeliverPosted();
    EXPECT_EQ(w.Caption(11), QStringLiteral("b"));
    EXPECT_EQ(w.app->History().RedoCount(), 1u);
}

} // namespace
} // namespace kit::test
