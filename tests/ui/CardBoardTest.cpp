// The card setting dialog with the key set board: a sequence confirmed on the board shows in
// the box that was double-clicked and stays in the configuration whatever the card dialog's
// own result is.
#include "ModalSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/controls/CEditCtrl.h"
#include "ui/platform/UiMessages.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CKeyboardDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <memory>
#include <vector>

namespace kit::test {
namespace {

constexpr KeyValue kQ = 28, kW = 29, kE = 30, kFive = 18;

// Runs the board that the double click opens: clicks the keys of `values`, then Confirm.
void ConfirmOnBoard(CTallowKitApp& app, std::vector<KeyValue> values, int track, int side, bool& ran) {
    OnNextModal<CKeyboardDlg>([&app, values, track, side, &ran](CKeyboardDlg& board) {
        ran = true;
        EXPECT_TRUE(board.CardMode());
        EXPECT_EQ(app.selection.cardTrack, track);
        EXPECT_EQ(app.selection.cardSide, side);
        for (const KeyValue value : values) {
            Click(board.Control(res::key_set_board::kFirstKey + value));
        }
        Click(board.Control(res::key_set_board::kConfirm));
    });
}

class CardBoardTest : public ::testing::Test {
protected:
    // The board adds to what a side holds: the two sides the tests edit start empty.
    void SetUp() override {
        window_.Config().SetCardSequence(2, 1, std::vector<KeyValue>{});
        window_.Config().SetCardSequence(1, 0, std::vector<KeyValue>{});
        card_ = std::make_unique<CCardSetDlg>(*window_.app, window_.dialog.get());
        card_->show();
        DeliverPosted();
    }
    QAbstractButton* Button(int id) const { return card_->ControlAs<QAbstractButton>(id); }
    const CardTrack& Track(int t) { return window_.Config().cards[static_cast<std::size_t>(t)]; }

    MainWindowFixture window_{Model::Tallow};
    std::unique_ptr<CCardSetDlg> card_;
};

TEST_F(CardBoardTest, SuffixOfTrackThreeConfirmedOnTheBoardShowsInItsBox) {
    bool ran = false;
    ConfirmOnBoard(*window_.app, {kQ, kW, kE}, 2, 1, ran);
    QTest::mouseDClick(card_->SequenceBox(5), Qt::LeftButton);
    DeliverPosted();
    ASSERT_TRUE(ran);
    EXPECT_EQ(card_->SequenceBox(5)->text(), "qwe");
    EXPECT_EQ(Track(2).suffixCount, 3);
    EXPECT_EQ(card_->SequenceBox(2)->text(), "?") << "the prefix of track 3 is untouched";
}

TEST_F(CardBoardTest, CancelAfterAConfirmedBoardKeepsTheSequenceButNotTheCheckBoxes) {
    Click(Button(1090)); // track 1 off
    Click(Button(1094)); // no Enter after track 2
    bool ran = false;
    ConfirmOnBoard(*window_.app, {kLShiftValue, kFive}, 1, 0, ran);
    QTest::mouseDClick(card_->SequenceBox(1), Qt::LeftButton);
    DeliverPosted();
    ASSERT_TRUE(ran);
    EXPECT_EQ(card_->SequenceBox(1)->text(), "%");
    Click(Button(res::card_set_dialog::kCancel));
    EXPECT_EQ(card_->result(), IDCANCEL);
    ASSERT_EQ(Track(1).prefixCount, 2);
    EXPECT_EQ(Track(1).prefix[0], kLShiftValue);
    EXPECT_EQ(Track(1).prefix[1], kFive);
    EXPECT_EQ(Track(0).enabled, 1);
    EXPECT_EQ(Track(1).enterKey, 1);
}

} // namespace
} // namespace kit::test
