// The key set board, driven as a user drives it: on-screen keys clicked by control ID, rows
// right-clicked and double-clicked, message boxes and menus answered through their hooks.
#include "CommandTestSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"

#include "ui/controls/CButtonCtrl.h"
#include "ui/platform/PopupMenu.h"
#include "ui/platform/ReportListView.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace kit::test {
namespace {

using Texts = std::vector<QString>;
using Values = std::vector<KeyValue>;

// Key values count from 0 while the list's third column shows the value plus one, so kA, 42,
// appears as "43" and kEsc, 0, as "1".
constexpr KeyValue kA = 42, kB = 59, kC = 57, kD = 44, kH = 47, kI = 35, kOne = 14, kEsc = 0;
constexpr int kTrack = 1;

// Reads the cells from the top row down, so the result compares directly with the order of the
// clicks; an empty list gives an empty vector.
std::vector<QString> Column(const ReportListView& list, int column) {
    std::vector<QString> texts;
    for (int row = 0; row < list.rowCount(); ++row) {
        texts.push_back(list.ItemText(row, column));
    }
    return texts;
}

// Texts of the list's rows as one string each, "number|name|stored|layer".
Texts Rows(const ReportListView& list) {
    // Cells are joined even when empty: a card mode row has no layer, so its string ends in a bar,
    // as in "0|a|43|".
    Texts rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column) {
            cells << list.ItemText(row, column);
        }
        rows.push_back(cells.join(u'|'));
    }
    return rows;
}

// A byte comparison also covers the slots after each sequence's count, so a change to values no
// longer in use is noticed too.
bool SameConfigBytes(const KeyConfig& a, const KeyConfig& b) {
    return std::memcmp(&a, &b, sizeof(KeyConfig)) == 0;
}

// An application with the Tallow profile and a board over it, shown without a modal run.
struct BoardFixture {
    // Clears answers and a menu choice that an earlier test may have left, since these hooks are
    // static and outlive a fixture. The selection is key 5, layer index 2 (shown as layer 3) and
    // side 1 of track index 1, which is the suffix. It has to be in place before Open, because the
    // board is built over it.
    explicit BoardFixture(StringSet language = StringSet::English) : app(ProfileFor(Model::Tallow)) {
        app.InitInstance();
        UiResources::SetInterfaceSet(language);
        CMsgBox::ClearAnswers();
        CMsgBox::ClearShown();
        PopupMenu::ClearNextChoice();
        app.selection.currentKey = 5;
        app.selection.currentLayer = 2;
        app.selection.cardTrack = kTrack;
        app.selection.cardSide = 1;
    }
    // The board goes first and the hooks are cleared after it, so nothing that happens while it is
    // torn down can carry over into the next test.
    ~BoardFixture() {
        board.reset();
        CMsgBox::ClearAnswers();
        CMsgBox::ClearShown();
        PopupMenu::ClearNextChoice();
    }
    // Tests put their sequences into the configuration before calling this, because the board
    // edits a list of its own that reaches the configuration only on Confirm. Posted messages are
    // delivered before the board is handed out. A second call destroys the earlier board, and
    // references to it or its controls end with it.
    CKeyboardDlg& Open(bool cardMode = false) {
        board = std::make_unique<CKeyboardDlg>(app, nullptr);
        board->SetCardMode(cardMode);
        board->show();
        DeliverPosted();
        return *board;
    }
    // Needs Open first: the board pointer is dereferenced without a check.
    ReportListView& List(int id = res::key_set_board::kSequenceList) { return *board->ControlAs<ReportListView>(id); }
    // On-screen keys have consecutive control IDs, so a key value is also the offset from
    // kFirstKey.
    QAbstractButton& Key(KeyValue value) {
        return *board->ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + value);
    }
    // QAbstractButton::click() does nothing on a disabled button, so a greyed key in `values` is
    // passed over silently. The card mode test relies on this.
    void Click(const Values& values) {
        for (const KeyValue value : values) {
            Key(value).click();
        }
    }
    // A right click on `row` of the key setting list (or below the last row when -1).
    void RightClick(int row) {
        // Aims at the middle of the row in viewport coordinates and doesn't scroll, so the row
        // must already be in view. With -1 the point is 3 pixels above the viewport's lower edge,
        // which is blank only while the list is short.
        ReportListView& l = List();
        const int y = row >= 0 ? l.rowViewportPosition(row) + l.rowHeight(row) / 2 : l.viewport()->height() - 3;
        QTest::mouseClick(l.viewport(), Qt::RightButton, {}, QPoint(20, y));
    }
    // Finds its point as RightClick does, but in the special value list; -1 again means the blank
    // area below the rows.
    void DoubleClickSpecial(int row) {
        ReportListView& l = List(res::key_set_board::kSpecialList);
        const int y = row >= 0 ? l.rowViewportPosition(row) + l.rowHeight(row) / 2 : l.viewport()->height() - 3;
        QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, QPoint(20, y));
    }
    Texts Names() { return Column(List(), 1); }
    // The same key 5 that the constructor selects, so this is the record that Confirm writes in
    // key mode.
    KeyRecord& Record() { return app.Config().keys[5]; }

    InterfaceRestorer restorer; // first made, last gone
    CTallowKitApp app;
    std::unique_ptr<CKeyboardDlg> board;
};

// Key 5 gets sequences on two layers, and only the one on the selected layer index 2 may appear.
// Its Esc, value 0, makes the row "0|Esc|1|3": row number from 0, stored value and layer from 1.
TEST(KeyboardDlg, KeyModeOpensOnTheLayerWithTheDelayAsOnlySpecialValue) {
    BoardFixture f;
    f.app.Config().SetKeySequence(5, 2, Values{kEsc, kOne});
    f.app.Config().SetKeySequence(5, 0, Values{kA});
    CKeyboardDlg& board = f.Open();
    EXPECT_EQ(Rows(f.List()), (Texts{"0|Esc|1|3", "1|1|15|3"}));
    EXPECT_EQ(Rows(f.List(res::key_set_board::kSpecialList)), (Texts{"0|Delay0.5s|114"}));
    EXPECT_EQ(f.List(res::key_set_board::kUserList).rowCount(), 0);
    EXPECT_EQ(f.List(res::key_set_board::kUserList).columnCount(), 3);
    EXPECT_EQ(board.windowTitle(), QStringLiteral("KeySet Board"));
    // In key mode no ordinary key is greyed; card mode leaves only 49 of them enabled.
    for (int value = 0; value <= kLastOrdinaryValue; ++value) {
        EXPECT_TRUE(f.Key(value).isEnabled()) << value;
    }
    // A clicked key is appended after the loaded sequence and numbered on from it, here as row 2.
    f.Click({kA});
    EXPECT_EQ(Rows(f.List()).back(), QStringLiteral("2|a|43|3"));
}

// Clicked keys in, rows shown and values stored out: the Shift and Caps state is walked one
// row at a time and a Shift or Caps row is itself shown in the new state.
TEST(KeyboardDlg, RowsWalkShiftAndCapsOneValueAtATime) {
    struct Case {
        const char* what;
        Values clicked;
        Texts names;
        Texts stored;
    };
    // Shift works as a toggle, not as a held key: after LShift the letters are B and C, and RShift
    // switches the same state back, so d is small. Caps and Shift cancel each other for letters,
    // which is why the second a after Caps and LShift is small again. The stored numbers don't
    // follow the state: B is still 60.
    const std::vector<Case> cases{
        {"a, LShift, b, c, RShift, d",
         {kA, kLShiftValue, kB, kC, kRShiftValue, kD},
         {"a", "LShift", "B", "C", "RShift", "d"},
         {"43", "55", "60", "58", "66", "45"}},
        {"Caps, a, LShift, a",
         {kCapsValue, kA, kLShiftValue, kA},
         {"Caps", "A", "LShift", "a"},
         {"42", "43", "55", "43"}},
        {"LShift, 1", {kLShiftValue, kOne}, {"LShift", "!"}, {"55", "15"}},
        {"Caps does not shift a digit", {kCapsValue, kOne}, {"Caps", "1"}, {"42", "15"}},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        f.Open();
        f.Click(c.clicked);
        EXPECT_EQ(f.Names(), c.names) << c.what;
        EXPECT_EQ(Column(f.List(), 2), c.stored) << c.what;
        // The board keeps the plain key values in click order; upper and lower case exist only in
        // the names shown.
        EXPECT_EQ(f.board->EditValues(), c.clicked) << c.what;
    }
}

// The row menu removes the right-clicked row, then numbers and names every row again from the
// start; Clear All empties the list and starts the walk again.
TEST(KeyboardDlg, RowMenuRemovesAndReWalksFromTheStart) {
    struct Case {
        const char* what;
        Values clicked;
        int row;
        int command;
        Values thenClicked;
        Texts rows;
    };
    // Removing a Shift changes the rows after it. In a, LShift, B, C the removal of row 1 leaves
    // a, b, c, numbered 0 to 2, with the stored 60 and 58 unchanged. `thenClicked` checks the
    // state left behind: after Clear All the earlier LShift no longer counts, so the next key
    // shows as b and not B.
    const std::vector<Case> cases{
        {"first of LShift, 1", {kLShiftValue, kOne}, 0, res::commands::kClearSelected, {}, {"0|1|15|3"}},
        {"the Shift between letters",
         {kA, kLShiftValue, kB, kC},
         1,
         res::commands::kClearSelected,
         {},
         {"0|a|43|3", "1|b|60|3", "2|c|58|3"}},
        {"Caps before letters", {kCapsValue, kA, kB}, 0, res::commands::kClearSelected, {}, {"0|a|43|3", "1|b|60|3"}},
        {"the last row", {kA, kB}, 1, res::commands::kClearSelected, {kC}, {"0|a|43|3", "1|c|58|3"}},
        {"Clear All after a Shift", {kA, kLShiftValue}, 0, res::commands::kClearAll, {kB}, {"0|b|60|3"}},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        f.Open();
        f.Click(c.clicked);
        // The choice has to be waiting before the right click, because the menu takes it as it
        // opens.
        PopupMenu::SetNextChoice(c.command);
        f.RightClick(c.row);
        // The selected row stays at the clicked index even when that row has just been removed.
        // After the last of two rows is cleared it is 1 while only row 0 exists, so it must not be
        // taken for a valid index.
        EXPECT_EQ(f.board->SelectedRow(), c.row) << c.what;
        f.Click(c.thenClicked);
        EXPECT_EQ(Rows(f.List()), c.rows) << c.what;
        EXPECT_EQ(static_cast<int>(f.board->EditValues().size()), static_cast<int>(c.rows.size())) << c.what;
    }
}

// An unchanged list alone would not prove that no menu opened. The waiting Clear All is therefore
// left in place, and the later click on row 0 uses it up, which shows that the first click had not
// taken it.
TEST(KeyboardDlg, RightClickBesideTheRowsOpensNoMenu) {
    BoardFixture f;
    f.Open();
    f.Click({kA, kB});
    PopupMenu::SetNextChoice(res::commands::kClearAll); // taken only if a menu opens
    f.RightClick(-1);
    EXPECT_EQ(f.Names(), (Texts{"a", "b"}));
    EXPECT_EQ(f.board->SelectedRow(), -1);
    f.RightClick(0); // the menu that does open takes the choice left waiting
    EXPECT_TRUE(f.Names().empty());
}

// The value over the limit is refused with the error box, and nothing changes.
TEST(KeyboardDlg, ValuesOverTheLimitAreRefusedWithTheLimitBox) {
    struct Case {
        const char* what;
        bool cardMode;
        int loaded;
        std::function<void(BoardFixture&)> add;
        int text;
    };
    const auto clickA = [](BoardFixture& f) { f.Click({kA}); };
    // Each case starts one value below its limit, 51 of 52 for a key or 9 of 10 for a card side,
    // so that the same `add` can run twice: the first call fills the list and the second is
    // refused. `text` is the string ID of the message, 33 for keys and 32 for cards.
    const std::vector<Case> cases{
        {"53rd key value", false, 51, clickA, 33},
        {"11th card value", true, 9, clickA, 32},
        {"53rd by the delay", false, 51, [](BoardFixture& f) { f.DoubleClickSpecial(0); }, 33},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        const Values loaded(static_cast<std::size_t>(c.loaded), kB);
        f.app.Config().SetKeySequence(5, 2, loaded);
        // Key and card side both get the values, so one setup serves both modes; the mode passed
        // to Open decides which of them the board shows.
        f.app.Config().SetCardSequence(kTrack, 1, loaded);
        f.Open(c.cardMode);
        c.add(f); // the last one that fits
        // Reaching the limit exactly must raise no box; only the value after it does.
        ASSERT_TRUE(CMsgBox::ShownBoxes().isEmpty()) << c.what;
        const Texts before = Rows(f.List());
        const Values valuesBefore = f.board->EditValues();
        ASSERT_EQ(static_cast<int>(valuesBefore.size()), c.loaded + 1) << c.what;
        CMsgBox::SetNextAnswer(IDOK);
        c.add(f);
        ASSERT_EQ(CMsgBox::ShownBoxes().size(), 1) << c.what;
        const CMsgBox::Shown& box = CMsgBox::ShownBoxes().front();
        EXPECT_EQ(box.title, QStringLiteral("Prohibit Operation")) << c.what;
        EXPECT_EQ(box.text, UiResources::String(c.text)) << c.what;
        EXPECT_EQ(box.style, CMsgBox::MSGBOX_OK | CMsgBox::MSGBOX_ICON_ERROR) << c.what;
        // Rows and edit values are compared separately, since a refused value could otherwise be
        // missing from the list and still be stored on Confirm.
        EXPECT_EQ(Rows(f.List()), before) << c.what;
        EXPECT_EQ(f.board->EditValues(), valuesBefore) << c.what;
    }
}

// However long the list grows, the row just added is shown whole, up to the 52nd.
TEST(KeyboardDlg, EveryAddedRowIsShownWhole) {
    // visualRect is in viewport coordinates, so a new row that the list has not scrolled to lies
    // outside the viewport's rectangle, and one cut off at the edge is not contained in it either.
    // Checking after each click catches the first row that no longer fits.
    BoardFixture f;
    f.Open();
    ReportListView& list = f.List();
    for (int count = 1; count <= kMaxKeyValues; ++count) {
        f.Click({count % 2 == 0 ? kA : kB});
        const QRect row = list.visualRect(list.model()->index(count - 1, 0));
        ASSERT_TRUE(list.viewport()->rect().contains(row))
            << "row " << count << " at " << row.y() << ".." << row.bottom() << " in " << list.viewport()->height();
    }
}

// A layer sequence loaded with all 54 slots is shown whole; values can be removed but none
// added until the sequence is below 52 again.
TEST(KeyboardDlg, SequenceAboveTheLimitIsShownWholeAndOnlyShrinks) {
    BoardFixture f;
    Values full(kSequenceCapacity, kB);
    // A different last value shows that the list really reaches the final slot: number 53, stored
    // 45.
    full.back() = kD;
    f.app.Config().SetKeySequence(5, 2, full);
    f.Open();
    ASSERT_EQ(f.List().rowCount(), kSequenceCapacity);
    EXPECT_EQ(Rows(f.List()).back(), QStringLiteral("53|d|45|3"));
    // Answers every box, where SetNextAnswer is used for a single one. The checks up to the reset
    // at the end are EXPECTs, because a failing ASSERT would leave the test before that reset.
    CMsgBox::SetAnswerer([](const CMsgBox&) { return std::optional<int>(IDOK); });
    // Each round removes one value and then tries to add one. From 54 the list goes to 53, where
    // the click is refused, then to 52, where it is refused again.
    for (const int row : {0, 0}) {
        PopupMenu::SetNextChoice(res::commands::kClearSelected);
        f.RightClick(row);
        f.Click({kA});
    }
    EXPECT_EQ(CMsgBox::ShownBoxes().size(), 2); // at 53 and at 52 values
    EXPECT_EQ(f.List().rowCount(), kMaxKeyValues);
    // The third removal leaves 51 values, so this click is accepted without a new box and the list
    // ends at 52 with a as row number 51.
    PopupMenu::SetNextChoice(res::commands::kClearSelected);
    f.RightClick(0);
    f.Click({kA});
    EXPECT_EQ(CMsgBox::ShownBoxes().size(), 2);
    EXPECT_EQ(Rows(f.List()).back(), QStringLiteral("51|a|43|3"));
    CMsgBox::SetAnswerer(nullptr);
}

// Making key 5 a layer key sets its counts to 0 but leaves the values in their slots, so the board
// opens empty. Confirm then writes only what is on the board: a count of 1 and slot 0. Slots 1 and
// 2 keep b and c, and layer 0 keeps its count of 0, so the old sequence there does not come back.
TEST(KeyboardDlg, ConfirmMakesALayerKeyOrdinaryAndKeepsSlotsAfterTheCount) {
    BoardFixture f;
    KeyConfig& config = f.app.Config();
    config.SetKeySequence(5, 0, Values{kH, kI});
    config.SetKeySequence(5, 2, Values{kA, kB, kC});
    config.SetLayerKey(5, 4, f.app.profile.layerCount); // every count 0, the values stay
    f.Open();
    EXPECT_EQ(f.List().rowCount(), 0);
    f.Click({kD});
    f.board->ControlAs<QPushButton>(res::key_set_board::kConfirm)->click();
    EXPECT_EQ(f.board->result(), IDOK);
    EXPECT_EQ(f.Record().layerKey, 0);
    EXPECT_EQ(f.Record().layers[2].count, 1);
    EXPECT_EQ(f.Record().layers[2].values[0], kD);
    EXPECT_EQ(f.Record().layers[2].values[1], kB); // after the count: as it was
    EXPECT_EQ(f.Record().layers[2].values[2], kC);
    EXPECT_EQ(f.Record().layers[0].count, 0); // other layers untouched
    EXPECT_EQ(f.Record().layers[0].values[0], kH);

    // Confirming an empty board is still a change: the key stops being a layer key although no
    // value is written.
    BoardFixture empty;
    empty.app.Config().SetLayerKey(5, 2, empty.app.profile.layerCount);
    empty.Open();
    empty.board->ControlAs<QPushButton>(res::key_set_board::kConfirm)->click();
    EXPECT_EQ(empty.Record().layerKey, 0);
    EXPECT_EQ(empty.Record().layers[2].count, 0);
}

// Runs `board` modally; `script` runs inside the modal run with the active modal widget.
int RunModal(CKeyboardDlg& board, const std::function<void(CKeyboardDlg&)>& script) {
    // DoModal blocks until the board closes, so the script is queued first and runs from the
    // board's own event loop. The script must end the dialog itself, or DoModal never returns. If
    // no key set board is active, the board is rejected so that the run ends, and `ran` stays
    // false to fail the test.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* active = qobject_cast<CKeyboardDlg*>(QApplication::activeModalWidget());
        EXPECT_EQ(active, &board);
        if (active == nullptr) {
            board.reject();
            return;
        }
        ran = true;
        script(*active);
    });
    const int result = board.DoModal();
    EXPECT_TRUE(ran);
    return result;
}

TEST(KeyboardDlg, CancelEscapeAndCloseWriteNothing) {
    struct Case {
        const char* what;
        bool cardMode;
        std::function<void(CKeyboardDlg&)> end;
    };
    const auto cancel = [](CKeyboardDlg& b) { b.ControlAs<QPushButton>(res::key_set_board::kCancel)->click(); };
    const auto escape = [](CKeyboardDlg& b) { QTest::keyClick(&b, Qt::Key_Escape); };
    const auto closeBox = [](CKeyboardDlg& b) { b.close(); };
    // Three ways of leaving, each in key mode and in card mode, must all return IDCANCEL and leave
    // the whole configuration as it was.
    const std::vector<Case> cases{
        {"Cancel", false, cancel},      {"Esc", false, escape},      {"close box", false, closeBox},
        {"Cancel, card", true, cancel}, {"Esc, card", true, escape}, {"close box, card", true, closeBox},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        f.app.Config().SetKeySequence(5, 2, Values{kA, kB});
        const KeyConfig before = f.app.Config();
        CKeyboardDlg board(f.app);
        board.SetCardMode(c.cardMode);
        const int result = RunModal(board, [&](CKeyboardDlg& b) {
            // The edits make sure there is something to lose: a key is added, then Clear All
            // empties the list. The added key also guarantees a row for the right click in card
            // mode, where the test loads no sequence.
            b.ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + kC)->click();
            PopupMenu::SetNextChoice(res::commands::kClearAll);
            auto* list = b.ControlAs<ReportListView>(res::key_set_board::kSequenceList);
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, list->rowViewportPosition(0) + 3));
            // Enter presses no button.
            QTest::keyClick(&b, Qt::Key_Return);
            EXPECT_TRUE(b.isVisible()) << c.what;
            c.end(b);
        });
        EXPECT_EQ(result, IDCANCEL) << c.what;
        EXPECT_TRUE(SameConfigBytes(f.app.Config(), before)) << c.what;
    }
}

TEST(KeyboardDlg, CardModeGreysTheKeysThatAreNoCharactersAndOffersNoSpecialValue) {
    BoardFixture f;
    f.app.Config().SetCardSequence(kTrack, 1, Values{kA});
    f.Open(true);
    // The pairs sit mostly at the edges of the enabled runs. Both Shift keys, 54 and 65, stay
    // enabled, while Caps, 41, is greyed.
    const std::vector<std::pair<KeyValue, bool>> keys{
        {0, false},  {12, false}, {13, true},  {25, true},  {26, false}, {27, false}, {28, true}, {40, true},
        {41, false}, {42, true},  {52, true},  {53, false}, {54, true},  {64, true},  {65, true}, {66, false},
        {69, false}, {72, false}, {76, false}, {86, false}, {90, false}, {106, false}};
    for (const auto& [value, enabled] : keys) {
        EXPECT_EQ(f.Key(value).isEnabled(), enabled) << value;
    }
    int enabledCount = 0;
    for (int value = 0; value <= kLastOrdinaryValue; ++value) {
        enabledCount += f.Key(value).isEnabled() ? 1 : 0;
    }
    // The total catches a wrong key between the sampled ones. It matches the runs 13 to 25, 28 to
    // 40, 42 to 52 and 54 to 65: 13 + 13 + 11 + 12 = 49.
    EXPECT_EQ(enabledCount, 49);
    EXPECT_EQ(f.List(res::key_set_board::kSpecialList).rowCount(), 0);
    EXPECT_EQ(f.List().columnCount(), 4);
    // The special list is empty in card mode, so there is no row to aim at and the double click
    // lands on blank space.
    f.DoubleClickSpecial(-1);
    f.Click({kEsc, kB}); // the greyed key adds nothing
    EXPECT_EQ(Rows(f.List()), (Texts{"0|a|43|", "1|b|60|"}));

    // Copied before Confirm so that the track's other fields can be compared afterwards: only the
    // selected side, the suffix, may change, and the selected key's layer must stay empty.
    const CardTrack trackBefore = f.app.Config().cards[kTrack];
    f.board->ControlAs<QPushButton>(res::key_set_board::kConfirm)->click();
    const CardTrack& track = f.app.Config().cards[kTrack];
    EXPECT_EQ(track.suffixCount, 2);
    EXPECT_EQ(track.suffix[1], kB);
    EXPECT_EQ(track.prefixCount, trackBefore.prefixCount);
    EXPECT_EQ(track.enabled, trackBefore.enabled);
    EXPECT_EQ(track.enterKey, trackBefore.enterKey);
    EXPECT_EQ(f.Record().layers[2].count, 0);
}

// The double click on blank space comes first, so a board that added the value for any double
// click in the list would already fail at the count of 0.
TEST(KeyboardDlg, DelayIsAddedByDoubleClickOnItsRowOnly) {
    BoardFixture f;
    f.Open();
    f.DoubleClickSpecial(-1);
    EXPECT_EQ(f.List().rowCount(), 0);
    f.DoubleClickSpecial(0);
    EXPECT_EQ(Rows(f.List()), (Texts{"0|Delay0.5s|114|3"}));
}

TEST(KeyboardDlg, TextsComeInTheInterfaceLanguage) {
    struct Case {
        StringSet language;
        const char* title;
        const char* confirm;
        Texts headers;
        const char* firstGroup;
    };
    const std::vector<Case> cases{
        {StringSet::English, "KeySet Board", "Confirm", {"Num", "Key Code", "Key Value", "Layer"}, "Key Setting List"},
        {StringSet::Chinese, "按键设置面板", "确认设置", {"序号", "键码", "键值", "层"}, "按键设置列表"},
    };
    for (const Case& c : cases) {
        // The language is set in the fixture's constructor, before Open creates the board and its
        // texts.
        BoardFixture f(c.language);
        CKeyboardDlg& board = f.Open();
        EXPECT_EQ(board.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(board.ControlAs<QPushButton>(res::key_set_board::kConfirm)->text(), QString::fromUtf8(c.confirm));
        Texts headers;
        for (int column = 0; column < f.List().columnCount(); ++column) {
            headers.push_back(f.List().horizontalHeaderItem(column)->text());
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(board.findChildren<QGroupBox*>().value(0)->title(), QString::fromUtf8(c.firstGroup));
    }
}

// An ordinary enabled QRadioButton checks itself when clicked, so this fails if the indicators
// ever start to react like normal buttons. The click must not add a row either.
TEST(KeyboardDlg, LockIndicatorsAreNeverSet) {
    BoardFixture f;
    f.Open();
    for (const int id : {1300, 1301, 1302}) {
        auto* indicator = f.board->ControlAs<QRadioButton>(id);
        ASSERT_NE(indicator, nullptr) << id;
        QTest::mouseClick(indicator, Qt::LeftButton);
        EXPECT_FALSE(indicator->isChecked()) << id;
    }
    EXPECT_EQ(f.List().rowCount(), 0);
}

// From the main window of every model: a click on a key (a grid key and a key-lock position)
// opens the board on the selected layer; after Confirm the key shows the sequence and a saved
// file holds it; after Cancel the key still shows what the configuration holds.
class KeyboardDlgModels : public ::testing::TestWithParam<Model> {};

TEST_P(KeyboardDlgModels, ClickOnAKeyBuildsItsSequenceOnTheBoard) {
    PrivateDataHome home;
    MainWindowFixture w(GetParam());
    // Index 1 is the second layer, which is why the checks on the saved file and after Cancel look
    // at layers[1].
    w.dialog->LayerBox()->setCurrentIndex(1);
    const std::vector<int> keys{w.Profile().GridSlots().front(), kFirstLockRecord};
    for (const int key : keys) {
        bool ran = false;
        // Queued before the mouse click, because that click does not return until the board is
        // closed. The ASSERT inside leaves only the lambda, so `ran` is what tells the test that
        // the board really came up.
        QTimer::singleShot(0, [&] {
            auto* board = qobject_cast<CKeyboardDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(board, nullptr);
            ran = true;
            EXPECT_FALSE(board->CardMode());
            for (const KeyValue value : {kLShiftValue, kH, kI}) {
                QTest::mouseClick(board->ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + value),
                                  Qt::LeftButton);
            }
            board->ControlAs<QPushButton>(res::key_set_board::kConfirm)->click();
        });
        QTest::mouseClick(w.dialog->KeyButton(key), Qt::LeftButton);
        EXPECT_TRUE(ran);
        // The key's caption follows the same Shift walk as the board's rows: h and i after LShift
        // show as H and I, one name per line.
        EXPECT_EQ(w.dialog->KeyButton(key)->Caption(), QStringLiteral("LShift\r\nH\r\nI")) << key;
    }

    const QString path = home.File(QStringLiteral("board.dat"));
    FileDialog::SetNextFileName(path);
    w.Run(32790); // Save
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Parsing starts from a fresh start-up configuration and not from the window's own, so the
    // edited sequences can't be found there unless the file holds them.
    KeyConfig loaded = KeyConfig::StartUp(w.Profile().recordCount, w.Profile().layerCount);
    ParseConfigText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), w.Profile(), loaded);
    for (const int key : keys) {
        const LayerSequence& saved = loaded.keys[static_cast<std::size_t>(key)].layers[1];
        EXPECT_EQ(Values(saved.Used().begin(), saved.Used().end()), (Values{kLShiftValue, kH, kI})) << key;
    }

    // Cancelled: nothing written, and the key is refreshed from the configuration anyway.
    const int key = keys.front();
    // Written straight into the configuration without a redraw, so the button still shows the
    // earlier sequence. The caption "a" after Cancel therefore proves the refresh, and the count
    // of 1 proves that the b clicked on the board was dropped.
    w.Config().SetKeySequence(key, 1, Values{kA});
    QTimer::singleShot(0, [] {
        if (auto* board = qobject_cast<CKeyboardDlg*>(QApplication::activeModalWidget())) {
            board->ControlAs<QAbstractButton>(res::key_set_board::kFirstKey + kB)->click();
            board->ControlAs<QPushButton>(res::key_set_board::kCancel)->click();
        }
    });
    QTest::mouseClick(w.dialog->KeyButton(key), Qt::LeftButton);
    EXPECT_EQ(w.dialog->KeyButton(key)->Caption(), QStringLiteral("a"));
    EXPECT_EQ(w.Config().keys[static_cast<std::size_t>(key)].layers[1].count, 1);
}

// Each model's programName becomes the test's name suffix. GoogleTest accepts only letters, digits
// and underscores there and needs the names to be unique, so a new model's name has to fit that.
INSTANTIATE_TEST_SUITE_P(AllModels, KeyboardDlgModels, ::testing::ValuesIn(kAllModels),
                         [](const auto& param) { return std::string(ProfileFor(param.param).programName); });

} // namespace
} // namespace kit::test
