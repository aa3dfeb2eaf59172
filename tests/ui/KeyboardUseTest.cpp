// The windows used from the keyboard alone, and what they tell a screen reader: keys moved over
// with the arrow keys and pressed with Enter or Space, menus opened with the menu key, Tab out
// of the board's lists, a card box opened with Enter, Enter closing the About box; and the names
// that follow what a key sends. The whole programs are also driven through the accessibility
// tree by tests/a11y.
#include "ModalSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"

#include "ui/controls/CButtonCtrl.h"
#include "ui/controls/CEditCtrl.h"
#include "ui/platform/PopupMenu.h"
#include "ui/platform/ReportListView.h"
#include "ui/platform/UiMessages.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kit::test {
namespace {

// Key values as the board numbers them. The button for a key has the control id kFirstKey plus its
// value, so kA is the button at kFirstKey + 42.
constexpr KeyValue kEsc = 0, kGrave = 13, kTab = 27, kCaps = 41, kA = 42, kZ = 55, kB = 59, kQ = 28, kOne = 14;

// Gives `widget` the keyboard focus in its (shown) window, as Tab would.
void Focus(QWidget* widget) {
    // Qt gives a widget the focus only while its window is the active one, so the window is
    // activated first.
    QApplication::setActiveWindow(widget->window());
    // setFocus works whatever the focus policy, so a test can also start on a board key that Tab
    // would pass over at that moment.
    widget->setFocus(Qt::TabFocusReason);
    DeliverPosted();
}

// A key board opened over a main window. The window member is declared before the board, so the
// board is destroyed first, while the dialog and the app it was built on still exist.
struct Board {
    explicit Board(bool cardMode = false, StringSet language = StringSet::English) : window(Model::Tallow, language) {
        // Chosen before the board is built, because the constructor is handed the app that holds
        // this selection.
        window.app->selection.currentKey = 0;
        window.app->selection.cardTrack = 0;
        board = std::make_unique<CKeyboardDlg>(*window.app, window.dialog.get());
        board->SetCardMode(cardMode);
        board->show();
        DeliverPosted();
    }
    // The value must belong to a key that has a button on the board.
    QAbstractButton* Key(KeyValue value) const {
        return board->ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + value);
    }
    // Asks each ordinary key in turn whether it has the focus, and gives -1 when the focus is
    // somewhere else, such as in one of the lists.
    int FocusedKey() const {
        for (int value = 0; value <= kLastOrdinaryValue; ++value) {
            if (Key(static_cast<KeyValue>(value))->hasFocus()) {
                return value;
            }
        }
        return -1;
    }

    MainWindowFixture window;
    std::unique_ptr<CKeyboardDlg> board;
};

TEST(KeyboardUse, ArrowKeysMoveOverTheBoardsKeysAsOverAKeyboard) {
    struct Case {
        KeyValue from;
        Qt::Key arrow;
        int to; // -1 would mean the focus left the keys
    };
    // The rows are offset against each other, so up and down do not follow a plain grid: Q leads
    // up to 1, and A leads down to Z.
    const std::vector<Case> cases{
        {kEsc, Qt::Key_Down, kGrave}, {kGrave, Qt::Key_Down, kTab}, {kTab, Qt::Key_Down, kCaps},
        {kCaps, Qt::Key_Right, kA},   {kA, Qt::Key_Down, kZ},       {kZ, Qt::Key_Left, kLShiftValue},
        {kEsc, Qt::Key_Up, kEsc},     {kEsc, Qt::Key_Left, kEsc}, // at the edge the focus stays
        {kQ, Qt::Key_Up, kOne},       {kB, Qt::Key_Up, 46},       // G above B
    };
    Board b;
    for (const Case& c : cases) {
        // The focus is placed afresh for each case, so a wrong move in one does not shift the
        // start of the next.
        Focus(b.Key(c.from));
        QTest::keyClick(b.Key(c.from), c.arrow);
        EXPECT_EQ(b.FocusedKey(), c.to) << "from " << int(c.from) << " key " << c.arrow;
    }
}

TEST(KeyboardUse, BoardKeysAreOneTabStopThatFollowsTheUserAndSpaceAdds) {
    Board b;
    ReportListView* sequence = b.board->ControlAs<ReportListView>(res::key_set_board::kSequenceList);
    EXPECT_FALSE(sequence->tabKeyNavigation()); // Tab leaves the list
    EXPECT_EQ(b.Key(kEsc)->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(b.Key(kA)->focusPolicy(), Qt::NoFocus); // a click never takes the focus
    Focus(b.Key(kCaps));
    QTest::keyClick(b.Key(kCaps), Qt::Key_Right);
    QTest::keyClick(b.Key(kA), Qt::Key_Space);
    EXPECT_EQ(b.board->EditValues(), std::vector<KeyValue>{kA});
    QTest::keyClick(b.Key(kA), Qt::Key_Return); // Enter adds as Space does
    QTest::keyClick(b.Key(kA), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(b.board->EditValues(), (std::vector<KeyValue>{kA, kA, kA}));
    EXPECT_EQ(b.Key(kA)->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(b.Key(kEsc)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b.Key(kA)->accessibleName(), "A");
    EXPECT_EQ(b.Key(kLShiftValue)->accessibleName(), "Left Shift");
    EXPECT_EQ(b.Key(97)->accessibleName(), "Keypad 5");
}

// The board opens on its keyboard, at its Tab stop, and the key shows that it has the focus.
TEST(KeyboardUse, TheBoardOpensWithTheFocusShownOnItsFirstKey) {
    struct Case {
        bool cardMode;
        KeyValue first;
    };
    for (const Case c : {Case{false, kEsc}, Case{true, kGrave}}) {
        Board b(c.cardMode);
        QApplication::setActiveWindow(b.board.get());
        DeliverPosted();
        EXPECT_EQ(QApplication::focusWidget(), b.Key(c.first)) << c.cardMode;
        const QImage focused = b.Key(c.first)->grab().toImage();
        b.Key(c.first)->clearFocus();
        EXPECT_NE(b.Key(c.first)->grab().toImage(), focused) << "no focus frame drawn; card mode " << c.cardMode;
    }
}

TEST(KeyboardUse, InCardModeTabReachesTheFirstCharacterKeyAndArrowsSkipGreyedKeys) {
    Board b(true);
    // Esc holds the tab stop in the ordinary mode. Here it has to start on a key that can be used.
    EXPECT_EQ(b.Key(kGrave)->focusPolicy(), Qt::TabFocus);
    Focus(b.Key(kGrave));
    // Without card mode this key lies directly below Esc, so Up would have somewhere to go.
    QTest::keyClick(b.Key(kGrave), Qt::Key_Up); // the function keys are greyed out
    EXPECT_EQ(b.FocusedKey(), kGrave);
    QTest::keyClick(b.Key(kGrave), Qt::Key_Down); // Tab and CapsLock are greyed: Shift is straight below
    EXPECT_EQ(b.FocusedKey(), kLShiftValue);
}

TEST(KeyboardUse, SpecialListAddsWithEnterAndSequenceListOpensTheRowMenuWithTheMenuKey) {
    Board b;
    auto* special = b.board->ControlAs<ReportListView>(res::key_set_board::kSpecialList);
    Focus(special);
    // Row 0 of the special list is the delay, as the expected value shows.
    special->setCurrentCell(0, 0);
    QTest::keyClick(special, Qt::Key_Return);
    EXPECT_EQ(b.board->EditValues(), std::vector<KeyValue>{kDelayValue});

    auto* sequence = b.board->ControlAs<ReportListView>(res::key_set_board::kSequenceList);
    Focus(sequence);
    sequence->setCurrentCell(0, 0);
    // The choice is set before the key press, so the menu is answered as it opens and does not
    // wait for a user.
    PopupMenu::SetNextChoice(res::commands::kClearSelected);
    // Shift+F10 is the usual second way to ask for a context menu, for keyboards without a menu
    // key.
    QTest::keyClick(sequence, Qt::Key_F10, Qt::ShiftModifier);
    // The sequence held nothing but the delay in row 0, so clearing the selected row leaves it
    // empty.
    EXPECT_TRUE(b.board->EditValues().empty());
    // The prepared choice belongs to PopupMenu and not to the board, so it would outlive this
    // test.
    PopupMenu::ClearNextChoice();
}

TEST(KeyboardUse, GridKeysOpenWithEnterOrSpaceAndTheirMenuWithTheMenuKey) {
    MainWindowFixture f(Model::Tallow);
    int edits = 0;
    // A counter takes the place of the real editor, so no window opens and both key presses can be
    // counted.
    f.dialog->SetKeyEditor([&edits](CTallowKitDlg&) { ++edits; });
    CButtonCtrl* key = f.dialog->KeyButton(3);
    Focus(key);
    QTest::keyClick(key, Qt::Key_Return);
    QTest::keyClick(key, Qt::Key_Space);
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(f.app->selection.currentKey, 3);

    f.SetKey(3, 0, {kA});
    PopupMenu::SetNextChoice(res::commands::kClearAll);
    QTest::keyClick(key, Qt::Key_Menu);
    // Posted messages are delivered before the record is checked, so that whatever the menu key
    // has queued is done.
    DeliverPosted();
    EXPECT_EQ(f.Config().keys[3].layers[0].count, 0);
    PopupMenu::ClearNextChoice();
}

// The content box shows what the focused key holds and empties once the focus leaves the keys,
// so Tab passes it by: going round the whole window never stops there.
TEST(KeyboardUse, TabGoesRoundTheMainWindowWithoutStoppingOnTheContentBox) {
    MainWindowFixture f(Model::Tallow);
    Focus(f.dialog->KeyButton(0));
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    int stops = 0;
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(f.dialog->ContentBox()));
    } while (QApplication::focusWidget() != start && ++stops < 100);
    EXPECT_LT(stops, 100) << "Tab never came back to the keys";
}

// Which item of a pop-up menu is active when it opens: the first when the keyboard asked for the
// menu, so that Enter or the arrow keys start from it; none when the mouse did.
TEST(KeyboardUse, MenusOpenedFromTheKeyboardStartOnTheirFirstItem) {
    Board b;
    b.board->ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + kA)->click();
    auto* sequence = b.board->ControlAs<ReportListView>(res::key_set_board::kSequenceList);
    sequence->setCurrentCell(0, 0);
    CButtonCtrl* key = b.window.dialog->KeyButton(3);
    struct Case {
        const char* how;
        std::function<void()> open;
        QString active; // empty: no item
    };
    const Case cases[] = {
        {"menu key on a grid key", [&] { QTest::keyClick(key, Qt::Key_Menu); }, QStringLiteral("Clear Layer")},
        {"Shift+F10 on the board's list", [&] { QTest::keyClick(sequence, Qt::Key_F10, Qt::ShiftModifier); },
         QStringLiteral("Clear Selected")},
        {"right click on a grid key", [&] { QTest::mouseClick(key, Qt::RightButton); }, QString()},
    };
    for (const Case& c : cases) {
        QString active = QStringLiteral("(no menu)");
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                active = menu->activeAction() != nullptr ? menu->activeAction()->text() : QString();
                menu->close();
            }
        });
        look.start(10);
        c.open();
        DeliverPosted();
        EXPECT_EQ(active.remove(u'&'), c.active) << c.how;
    }
}

TEST(KeyboardUse, ArrowKeysMoveOverTheGridAndTheContentBoxFollows) {
    MainWindowFixture f(Model::Tallow);
    // Record 6 is the key named 7. The grid is numbered down its columns, six keys in each, so
    // Right adds 6 to the record.
    f.SetKey(6, 0, {kB});
    Focus(f.dialog->KeyButton(0));
    QTest::keyClick(f.dialog->KeyButton(0), Qt::Key_Right); // key 7: row 1 of the next column
    DeliverPosted();
    EXPECT_TRUE(f.dialog->KeyButton(6)->hasFocus());
    // The box shows the newly focused key without any mouse hover.
    EXPECT_EQ(f.dialog->ContentText(), "Layer 1: b\r\n");
}

TEST(KeyboardUse, KeyNamesSayWhichKeyWhereAndWhatItSendsOnTheShownLayer) {
    MainWindowFixture f(Model::Tallow);
    // Record 7 is key 8: 7 = 1 * 6 + 1, which counted from one is column 2, row 2.
    CButtonCtrl* key = f.dialog->KeyButton(7);
    EXPECT_EQ(key->accessibleName(), "Key 8: empty");
    EXPECT_EQ(key->accessibleDescription(), "Row 2, column 2");
    f.SetKey(7, 0, {kLShiftValue, kA});
    EXPECT_EQ(key->accessibleName(), "Key 8: LShift, A");
    // Index 1 is layer 2, where nothing was set, so the name must drop the layer 1 sequence.
    f.dialog->LayerBox()->setCurrentIndex(1);
    EXPECT_EQ(key->accessibleName(), "Key 8: empty");
    // Key-lock positions have their own numbering from 1, starting at kFirstLockRecord.
    EXPECT_EQ(f.dialog->KeyButton(kFirstLockRecord + 1)->accessibleName(), "Key-lock position 2: empty");
}

TEST(KeyboardUse, ChineseNamesComeFromTheChineseStrings) {
    Board b(false, StringSet::Chinese);
    EXPECT_EQ(b.window.dialog->KeyButton(0)->accessibleName(), QString::fromUtf8("按键1：空"));
    EXPECT_EQ(b.Key(kLShiftValue)->accessibleName(), QString::fromUtf8("左 Shift"));
}

// What a screen reader is told matches the screen, in both languages: the layer box is named by
// its frame's title and gives the layer as its value, the card boxes are named by their track as
// its check box reads, and Num, Caps and Scroll are radio buttons as they are drawn.
TEST(KeyboardUse, ScreenReadersAreToldWhatTheScreenShows) {
    struct Case {
        StringSet language;
        const char* layerBox;
        const char* layer;
        const char* prefixBox;
        const char* enterBox;
    };
    const Case cases[] = {
        {StringSet::English, "Layer Selecting", "Layer 1", "Track 1 prefix", "Enter Key after Track 3"},
        {StringSet::Chinese, "选择层", "第一层", "第一轨前缀", "第三轨串尾回车"},
    };
    const auto name = [](QObject* control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    };
    for (const Case& c : cases) {
        Board b(false, c.language);
        QAccessibleInterface* layerBox = QAccessible::queryAccessibleInterface(b.window.dialog->LayerBox());
        EXPECT_EQ(layerBox->role(), QAccessible::ComboBox);
        EXPECT_EQ(layerBox->text(QAccessible::Name), QString::fromUtf8(c.layerBox));
        EXPECT_EQ(layerBox->text(QAccessible::Value), QString::fromUtf8(c.layer));
        for (int id = 1300; id <= 1302; ++id) {
            QAccessibleInterface* light = QAccessible::queryAccessibleInterface(b.board->Control(id));
            EXPECT_EQ(light->role(), QAccessible::RadioButton) << id;
            EXPECT_TRUE(light->state().checkable) << id;
            EXPECT_FALSE(light->state().checked) << id;
        }
        EXPECT_EQ(name(b.board->Control(1300)), QStringLiteral("Num"));

        CCardSetDlg card(*b.window.app, b.window.dialog.get());
        EXPECT_EQ(name(card.SequenceBox(0)), QString::fromUtf8(c.prefixBox));
        EXPECT_EQ(name(card.Control(res::card_set_dialog::kFirstEnterBox + 2)), QString::fromUtf8(c.enterBox));
        // The hint names the board by its caption.
        EXPECT_TRUE(
            card.SequenceBox(0)->accessibleDescription().contains(b.board->windowTitle(), Qt::CaseInsensitive) ||
            c.language == StringSet::English)
            << card.SequenceBox(0)->accessibleDescription().toStdString();
    }
}

TEST(KeyboardUse, EnterOnACardBoxOpensItsBoard) {
    MainWindowFixture window(Model::Tallow);
    // cards[1] is track 2, since tracks are counted from 0 here. It is enabled before the card
    // dialog is built.
    window.Config().cards[1].enabled = 1;
    CCardSetDlg card(*window.app, window.dialog.get());
    card.show();
    DeliverPosted();
    EXPECT_EQ(card.SequenceBox(4)->accessibleName(), "Track 2 suffix");
    bool opened = false;
    // Registered before the key press, because the board opens as a modal window. The handler
    // notes the mode and then rejects the board, so that the modal loop ends.
    OnNextModal<CKeyboardDlg>([&](CKeyboardDlg& board) {
        opened = board.CardMode();
        board.reject();
    });
    Focus(card.SequenceBox(4));
    QTest::keyClick(card.SequenceBox(4), Qt::Key_Return);
    DeliverPosted();
    EXPECT_TRUE(opened);
    // Track and side count from 0, so "Track 2 suffix" is track 1, side 1.
    EXPECT_EQ(window.app->selection.cardTrack, 1);
    EXPECT_EQ(window.app->selection.cardSide, 1);
}

TEST(KeyboardUse, EnterClosesTheAboutBox) {
    MainWindowFixture window(Model::Tallow);
    CAboutDlg about(ProfileFor(Model::Tallow), window.dialog.get());
    // DoModal blocks until the box closes, so the key press is queued first and runs inside its
    // event loop. With the box as context object, the timer cannot fire after the box is gone.
    QTimer::singleShot(0, &about, [&about] { QTest::keyClick(&about, Qt::Key_Return); });
    EXPECT_EQ(about.DoModal(), IDOK);
}

} // namespace
} // namespace kit::test
