// The card setting dialog through its controls: greying of a track that is off, the working
// copy written on Confirm and dropped on Cancel, and the key set board opened for the box
// that was double-clicked, with that box reloaded afterwards.
#include "CommandTestSupport.h"
#include "ModalSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/controls/CEditCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/platform/UiMessages.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CKeyboardDlg.h"
#include "ui/setting/CardSequenceText.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kit::test {
namespace {

constexpr KeyValue kQ = 28, kW = 29, kE = 30, kFive = 18, kOne = 14, kNumEnter = 106;

// Prefix and suffix are compared whole, not cut to their counts, so a change behind the counted
// values is a difference too.
bool SameTracks(const std::array<CardTrack, kCardTrackCount>& a, const std::array<CardTrack, kCardTrackCount>& b) {
    for (std::size_t t = 0; t < a.size(); ++t) {
        const bool same = a[t].enabled == b[t].enabled && a[t].enterKey == b[t].enterKey &&
                          a[t].prefixCount == b[t].prefixCount && a[t].prefix == b[t].prefix &&
                          a[t].suffixCount == b[t].suffixCount && a[t].suffix == b[t].suffix;
        if (!same) {
            return false;
        }
    }
    return true;
}

class CardSetDlgTest : public ::testing::Test {
protected:
    // Shows the dialog without a modal loop, so the test can go on clicking and read result()
    // afterwards. Tracks must be set up before this call for the dialog to open with them. A
    // second call replaces the dialog of the first.
    void Open() {
        card_ = std::make_unique<CCardSetDlg>(*window_.app, window_.dialog.get());
        card_->show();
        DeliverPosted();
    }
    QAbstractButton* Button(int id) const { return card_->ControlAs<QAbstractButton>(id); }
    bool Enabled(int id) const { return card_->Control(id)->isEnabled(); }
    QString BoxText(int box) const { return card_->SequenceBox(box)->text(); }
    std::vector<QString> AllTexts() const {
        std::vector<QString> texts;
        for (int box = 0; box < CCardSetDlg::kSequenceBoxCount; ++box) {
            texts.push_back(BoxText(box));
        }
        return texts;
    }
    // Refers to the live configuration, not to the dialog's working copy: clicks on check boxes
    // appear here after Confirm.
    CardTrack& Track(int t) { return window_.Config().cards[static_cast<std::size_t>(t)]; }

    // Declared before card_, so the card dialog is destroyed first. Its parent is this window's
    // dialog, which would otherwise delete it and leave card_ to delete it again.
    MainWindowFixture window_{Model::Tallow};
    std::unique_ptr<CCardSetDlg> card_;
};

TEST_F(CardSetDlgTest, OpensWithTheStoredTracksAndTheCardPicture) {
    // Track and side count from 0, and the boxes hold three prefixes followed by three suffixes:
    // box = side * 3 + track. Track 2, side 1 is therefore box 5, checked below.
    window_.Config().SetCardSequence(2, 1, std::vector<KeyValue>{kQ, kW, kE});
    Open();
    for (int t = 0; t < kCardTrackCount; ++t) {
        EXPECT_TRUE(Button(1090 + t)->isChecked()) << t;
        EXPECT_TRUE(Button(1093 + t)->isChecked()) << t;
        EXPECT_EQ(BoxText(t), "?") << "default prefix LShift, /";
    }
    EXPECT_EQ(BoxText(3), ";");
    EXPECT_EQ(BoxText(5), "qwe");
    EXPECT_TRUE(card_->SequenceBox(0)->isReadOnly());
    // The mask removes the vertical flags, which would otherwise make the comparison fail.
    EXPECT_EQ(card_->SequenceBox(0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(card_->ControlAs<CPictureCtrl>(res::card_set_dialog::kCardPicture)->PictureId(), 157U);
    EXPECT_EQ(card_->windowTitle(), "Card Setting");
}

// A sequence longer than its box shows its start, where the card's data begins to be typed.
TEST_F(CardSetDlgTest, ABoxTooNarrowForItsSequenceShowsItsStart) {
    window_.Config().SetCardSequence(0, 0, std::vector<KeyValue>(10, kNumEnter));
    Open();
    CEditCtrl* box = card_->SequenceBox(0);
    // Makes sure the text really is too wide; if it fitted, its start would be visible wherever
    // the cursor stood.
    ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
    EXPECT_EQ(box->cursorPosition(), 0);
}

TEST_F(CardSetDlgTest, TrackThatIsOffOpensGreyedWithItsEnterMarkShown) {
    Track(1).enabled = 0;
    Track(2).enabled = 0;
    // Track 3 is off with its Enter mark cleared, while track 2 is off with the mark still set.
    // Together they show that the mark follows the stored value and not the greying.
    Track(2).enterKey = 0;
    Open();
    EXPECT_FALSE(Button(1091)->isChecked());
    EXPECT_FALSE(Enabled(1094));
    EXPECT_TRUE(Button(1094)->isChecked()) << "a greyed Enter Key box keeps its mark";
    EXPECT_FALSE(Enabled(1097));
    EXPECT_FALSE(Enabled(1100));
    EXPECT_FALSE(Button(1095)->isChecked());
    EXPECT_TRUE(Enabled(1090) && Enabled(1093) && Enabled(1096) && Enabled(1099)) << "track 1 is on";
}

// Switched off here and saved, the track opens again from the file with its Enter tick, greyed;
// switched on again it has its Enter, as before it was switched off.
TEST_F(CardSetDlgTest, ATrackSwitchedOffKeepsItsEnterTickThroughSaveAndOpen) {
    constexpr int kOpenCommand = 32789, kSaveCommand = 32790;
    const PrivateDataHome home;
    Open();
    Click(Button(1091));
    Click(Button(res::card_set_dialog::kConfirm));
    ASSERT_EQ(Track(1).enterKey, 1);
    FileDialog::SetNextFileName(home.File(QStringLiteral("till.dat")));
    window_.Run(kSaveCommand);
    Track(1) = CardTrack{1, 0, 0, {}, 0, {}}; // what the file must give back is no longer held
    FileDialog::SetNextFileName(home.File(QStringLiteral("till.dat")));
    window_.Run(kOpenCommand);

    Open();
    EXPECT_FALSE(Button(1091)->isChecked());
    EXPECT_FALSE(Enabled(1094));
    EXPECT_TRUE(Button(1094)->isChecked());
    Click(Button(1091));
    Click(Button(res::card_set_dialog::kConfirm));
    EXPECT_EQ(Track(1).enabled, 1);
    EXPECT_EQ(Track(1).enterKey, 1);
    EXPECT_EQ(Track(1).prefixCount, 2) << "the default prefix, saved and opened with the track";
}

TEST_F(CardSetDlgTest, UncheckingATrackGreysItsControlsAndCheckingItRestoresThemUnchanged) {
    Open();
    const auto before = AllTexts();
    Click(Button(1091));
    EXPECT_FALSE(Enabled(1094));
    EXPECT_FALSE(Enabled(1097));
    EXPECT_FALSE(Enabled(1100));
    EXPECT_TRUE(Button(1094)->isChecked());
    Click(Button(1091));
    EXPECT_TRUE(Enabled(1094) && Enabled(1097) && Enabled(1100));
    EXPECT_TRUE(Button(1094)->isChecked());
    EXPECT_EQ(AllTexts(), before);
}

TEST_F(CardSetDlgTest, ConfirmWritesTheCheckBoxesOfEveryTrack) {
    // Track 3 starts off so that Confirm is tested in both directions: one track is switched off
    // and another on.
    Track(2).enabled = 0;
    const KeyConfig before = window_.Config();
    Open();
    Click(Button(1090)); // track 1 off
    Click(Button(1092)); // track 3 on
    // Has to follow the click on 1092: the Enter box of a track that is off is greyed and takes no
    // click.
    Click(Button(1095)); // no Enter after track 3
    Click(Button(res::card_set_dialog::kConfirm));
    EXPECT_EQ(card_->result(), IDOK);
    EXPECT_EQ(Track(0).enabled, 0);
    EXPECT_EQ(Track(0).enterKey, 1);
    EXPECT_EQ(Track(1).enabled, 1);
    EXPECT_EQ(Track(2).enabled, 1);
    EXPECT_EQ(Track(2).enterKey, 0);
    for (int t = 0; t < kCardTrackCount; ++t) {
        // The sequences must come through Confirm unchanged, as only check boxes were clicked.
        const auto& was = before.cards[static_cast<std::size_t>(t)];
        EXPECT_EQ(Track(t).prefixCount, was.prefixCount);
        EXPECT_EQ(Track(t).prefix, was.prefix);
        EXPECT_EQ(Track(t).suffixCount, was.suffixCount);
        EXPECT_EQ(Track(t).suffix, was.suffix);
    }
}

TEST_F(CardSetDlgTest, CancelAndEscLeaveTheTracksAsTheyWere) {
    for (const bool escape : {false, true}) {
        // Taken anew in each pass, so the Esc pass is judged against the configuration it started
        // from.
        const KeyConfig before = window_.Config();
        Open();
        Click(Button(1090));
        Click(Button(1094));
        if (escape) {
            QTest::keyClick(card_.get(), Qt::Key_Escape);
        } else {
            Click(Button(res::card_set_dialog::kCancel));
        }
        EXPECT_EQ(card_->result(), IDCANCEL);
        EXPECT_TRUE(SameTracks(window_.Config().cards, before.cards)) << (escape ? "Esc" : "Cancel");
    }
}

// The board here may be the real one or a placeholder: the test only looks at what the card
// dialog asked of it and stands in for its Confirm by writing the configuration itself.
TEST_F(CardSetDlgTest, DoubleClickOpensTheBoardForThatBoxAndShowsWhatItLeft) {
    struct Case {
        int box;
        int track;
        int side;
    };
    // Box 5 is 1 * 3 + 2, so track 2 and side 1; box 4 is 1 * 3 + 1, so track 1 and side 1; box 0
    // is the prefix of track 0.
    for (const Case c : {Case{5, 2, 1}, Case{0, 0, 0}, Case{4, 1, 1}}) {
        Open();
        bool opened = false;
        OnNextModal<CKeyboardDlg>([&](CKeyboardDlg& board) {
            opened = true;
            EXPECT_TRUE(board.CardMode());
            EXPECT_EQ(board.parentWidget(), card_.get());
            EXPECT_EQ(window_.app->selection.cardTrack, c.track);
            EXPECT_EQ(window_.app->selection.cardSide, c.side);
            // Written while the board is open, which then closes with reject: the card dialog has
            // to reload the box even though the board was not confirmed. Shift stays on until the
            // next shift value, so 5 and Q both appear shifted, as "%Q".
            window_.Config().SetCardSequence(c.track, c.side, std::vector<KeyValue>{kLShiftValue, kFive, kQ});
            board.reject();
        });
        QTest::mouseDClick(card_->SequenceBox(c.box), Qt::LeftButton);
        DeliverPosted();
        EXPECT_TRUE(opened) << c.box;
        EXPECT_EQ(BoxText(c.box), "%Q") << c.box;
        card_->reject();
    }
}

TEST_F(CardSetDlgTest, BoxOfATrackThatIsOffOpensNoBoard) {
    Open();
    Click(Button(1091));
    bool opened = false;
    OnNextModal<CKeyboardDlg>(
        [&](CKeyboardDlg& board) {
            opened = true;
            // If a board does open, it is closed at once, so the test fails on the flag instead of
            // hanging in a modal loop.
            board.reject();
        },
        300, true);
    QTest::mouseDClick(card_->SequenceBox(4), Qt::LeftButton);
    DeliverPosted();
    // Keeps the event loop running for a while, so that a board opening late is still noticed
    // before the flag is read.
    QTest::qWait(350);
    EXPECT_FALSE(opened);
}

struct SequenceCase {
    std::vector<KeyValue> values;
    StringSet language;
    std::string shown;
};

// Either shift value flips one common state and prints nothing itself. RShift, Q, LShift, Q thus
// gives "Qq": the first shift turns it on, the second off, although they are different keys.
// Shifts with no key after them give an empty text. Caps is printed by name and does not flip the
// state, so Caps, Q gives "Capsq".
TEST(FormatCardSequenceTest, NamesJoinedWithShiftTogglingTheShiftedNames) {
    const std::vector<SequenceCase> cases{
        {{}, StringSet::English, ""},
        {{kLShiftValue, kFive}, StringSet::English, "%"},
        {{kLShiftValue, kSlashValue, kLShiftValue, kOne}, StringSet::English, "?1"},
        {{kRShiftValue, kQ, kLShiftValue, kQ}, StringSet::English, "Qq"},
        {{kLShiftValue}, StringSet::English, ""},
        {{kLShiftValue, kRShiftValue, kLShiftValue}, StringSet::English, ""},
        {{kQ, kW, kE}, StringSet::English, "qwe"},
        {{kCapsValue, kQ}, StringSet::English, "Capsq"},
        {{53, kDelayValue}, StringSet::English, "EnterDelay0.5s"},
        {{93}, StringSet::Chinese, "num_7"}, // the Chinese set names the keypad's values the other way round
        {{kLShiftValue, 93}, StringSet::Chinese, "n_7"},
    };
    const InterfaceRestorer restorer;
    for (const auto& c : cases) {
        // FormatCardSequence is given the values alone, so the language has to be set before the
        // call. Value 93 shows this: in the Chinese set it reads "num_7" plain and "n_7" after a
        // shift.
        UiResources::SetInterfaceSet(c.language);
        EXPECT_EQ(FormatCardSequence(c.values).toStdString(), c.shown) << ::testing::PrintToString(c.values);
    }
}

} // namespace
} // namespace kit::test
