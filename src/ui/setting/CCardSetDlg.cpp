/*
 * Edits the card tracks' settings in a working copy, which is filled from the configuration when
 * the dialog is built and written back in one edit on Confirm. Sequence boxes are numbered across
 * both sides: 0 to 2 are the prefixes of the tracks, 3 to 5 their suffixes, so box / 3 is the side
 * and box % 3 the track. Sequences are changed on the key board dialog, which writes to the
 * configuration itself; the side is then loaded again. Cancel drops the working copy but does not
 * take back what the board has written.
 */
#include "ui/setting/CCardSetDlg.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/controls/CEditCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/CKeyboardDlg.h"
#include "ui/setting/CardSequenceText.h"
#include "ui/setting/SettingDialogFrame.h"

#include <QAbstractButton>

#include <algorithm>

namespace kit {
namespace {

// The working copy's view of a stored side: its count as stored, its first values.
std::span<const KeyValue> ShownValues(std::int32_t count, const std::array<KeyValue, kCardSideValues>& values) {
    // Guards the view against a stored count out of range: -1 gives an empty view, a count above
    // kCardSideValues the whole array. The view points into `values`, which has to outlive it.
    return {values.data(), static_cast<std::size_t>(std::clamp(count, 0, kCardSideValues))};
}

} // namespace

CCardSetDlg::CCardSetDlg(CTallowKitApp& app, QWidget* parent) : DialogWindow(parent), app_(app) {
    // The controls have to exist before they are looked up below, and the sequence boxes have to
    // be looked up before OnInitDialog fills them.
    BuildFromTemplate(*this, res::card_set_dialog::kTemplate);
    picture_ = ControlAs<CPictureCtrl>(res::card_set_dialog::kCardPicture);
    for (int box = 0; box < kSequenceBoxCount; ++box) {
        sequenceBoxes_[static_cast<std::size_t>(box)] =
            ControlAs<CEditCtrl>(res::card_set_dialog::kFirstSequenceBox + box);
    }
    InstallHandlers();
    OnInitDialog();
}

void CCardSetDlg::InstallHandlers() {
    for (int track = 0; track < kCardTrackCount; ++track) {
        // The track is captured by value, because the loop variable is gone when the click comes.
        Commands().Set(res::card_set_dialog::kFirstTrackBox + track, [this, track] { OnTrackClicked(track); });
        Commands().Set(res::card_set_dialog::kFirstEnterBox + track, [this, track] { OnEnterClicked(track); });
    }
    Commands().Set(res::card_set_dialog::kConfirm, [this] { OnConfirm(); });
    Commands().Set(res::card_set_dialog::kCancel, [this] { done(IDCANCEL); });
    OnMessage(UM_EDIT_DBLCLK, [this](std::intptr_t controlId, std::intptr_t) { OnEditDoubleClick(controlId); });
}

void CCardSetDlg::OnInitDialog() {
    // The working copy is filled first, since everything shown afterwards is taken from it and not
    // from the configuration.
    const auto& cards = app_.Config().cards;
    for (int track = 0; track < kCardTrackCount; ++track) {
        const CardTrack& stored = cards[static_cast<std::size_t>(track)];
        TrackCopy& copy = tracks_[static_cast<std::size_t>(track)];
        // Kept as the stored number, not as a bool: a value other than 1 shows as off, yet goes
        // back unchanged on Confirm unless the box is clicked.
        copy.enabled = stored.enabled;
        copy.enterKey = stored.enterKey;
    }
    for (int box = 0; box < kSequenceBoxCount; ++box) {
        LoadSide(box);
    }
    if (picture_ != nullptr) {
        picture_->SetPicture(res::pictures::kCard, kTransparentWhite);
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        const TrackCopy& copy = tracks_[static_cast<std::size_t>(track)];
        if (auto* trackBox = ControlAs<QAbstractButton>(res::card_set_dialog::kFirstTrackBox + track)) {
            trackBox->setChecked(copy.enabled == 1);
        }
        EnableTrackControls(track, copy.enabled == 1);
        if (auto* enterBox = ControlAs<QAbstractButton>(res::card_set_dialog::kFirstEnterBox + track)) {
            enterBox->setChecked(copy.enterKey == 1); // shown also while the track is off
        }
    }
    for (CEditCtrl* box : sequenceBoxes_) {
        if (box != nullptr) {
            box->setAlignment(Qt::AlignCenter);
        }
    }
    NameControls();
    for (int box = 0; box < kSequenceBoxCount; ++box) {
        ShowSequence(box);
    }
}

// The boxes say which track and side they hold (the group titles alone do not), and the three
// "Enter Key" boxes which track they belong to.
// The boxes are named after their track as its check box shows it ("Track 1", "第一轨"), so that
// a screen reader says what the screen says.
void CCardSetDlg::NameControls() {
    const auto trackName = [this](int track) {
        const auto* box = ControlAs<QAbstractButton>(res::card_set_dialog::kFirstTrackBox + track);
        // Takes out the mnemonic mark, so "&Track 1" is read as "Track 1". Without the check box
        // the name is the bare number, "1" for track 0.
        return box != nullptr ? QString(box->text()).remove(u'&') : QString::number(track + 1);
    };
    for (int box = 0; box < kSequenceBoxCount; ++box) {
        if (CEditCtrl* edit = SequenceBox(box)) {
            const int name = box < kCardTrackCount ? res::strings::kPrefixBoxName : res::strings::kSuffixBoxName;
            // Box 4, for example, is a suffix box, and 4 % 3 = 1 makes it the second track's.
            edit->setAccessibleName(UiResources::String(name).arg(trackName(box % kCardTrackCount)));
            edit->setAccessibleDescription(UiResources::String(res::strings::kSequenceBoxHint));
        }
    }
    for (int track = 0; track < kCardTrackCount; ++track) {
        if (QWidget* enterBox = Control(res::card_set_dialog::kFirstEnterBox + track)) {
            enterBox->setAccessibleName(UiResources::String(res::strings::kEnterBoxName).arg(trackName(track)));
        }
    }
}

// A disabled box gets no double click, so a track that is off cannot be edited.
void CCardSetDlg::EnableTrackControls(int track, bool enabled) {
    // For track 1 these are the second Enter box and sequence boxes 1 and 4, its prefix and
    // suffix.
    for (const int id : {res::card_set_dialog::kFirstEnterBox + track, res::card_set_dialog::kFirstSequenceBox + track,
                         res::card_set_dialog::kFirstSequenceBox + 3 + track}) {
        if (QWidget* control = Control(id)) {
            control->setEnabled(enabled);
        }
    }
}

void CCardSetDlg::OnTrackClicked(int track) {
    const auto* trackBox = ControlAs<QAbstractButton>(res::card_set_dialog::kFirstTrackBox + track);
    const bool ticked = trackBox != nullptr && trackBox->isChecked();
    // Only the flag changes; the sequences and the Enter setting of a track switched off stay in
    // the copy and are stored with it.
    tracks_[static_cast<std::size_t>(track)].enabled = ticked ? 1 : 0;
    EnableTrackControls(track, ticked);
}

void CCardSetDlg::OnEnterClicked(int track) {
    const auto* enterBox = ControlAs<QAbstractButton>(res::card_set_dialog::kFirstEnterBox + track);
    tracks_[static_cast<std::size_t>(track)].enterKey = enterBox != nullptr && enterBox->isChecked() ? 1 : 0;
}

void CCardSetDlg::OnEditDoubleClick(std::intptr_t controlId) {
    const std::intptr_t box = controlId - res::card_set_dialog::kFirstSequenceBox;
    // Ignores a double click from an edit control that is not one of the sequence boxes.
    if (box < 0 || box >= kSequenceBoxCount) {
        return;
    }
    const int index = static_cast<int>(box);
    // Set before the board opens, because the board reads the selection to know which sequence to
    // show. Box 5 gives side 1, track 2.
    app_.selection.cardSide = index / 3;
    app_.selection.cardTrack = index % 3;
    {
        // The block destroys the board before the side is loaded again.
        CKeyboardDlg board(app_, this);
        board.SetCardMode(true);
        board.DoModal();
    }
    // The board wrote its Confirm into the configuration; whatever it did, show what is there.
    LoadSide(index);
    ShowSequence(index);
}

void CCardSetDlg::OnConfirm() {
    // All tracks and both sides go into a single Edit, under one step label.
    app_.Edit(StepLabel::Of(StepKind::CardSetting), [this](KeyConfig& config) {
        for (int track = 0; track < kCardTrackCount; ++track) {
            CardTrack& stored = config.cards[static_cast<std::size_t>(track)];
            const TrackCopy& copy = tracks_[static_cast<std::size_t>(track)];
            stored.enabled = copy.enabled;
            stored.enterKey = copy.enterKey;
            StoreSide(track);
            StoreSide(track + 3);
        }
    });
    done(IDOK);
}

void CCardSetDlg::LoadSide(int box) {
    // The literal 3 in the box arithmetic has to match kCardTrackCount.
    const CardTrack& stored = app_.Config().cards[static_cast<std::size_t>(box % 3)];
    const bool suffix = box / 3 == 1;
    SideCopy& side = Side(box);
    // The count is taken over unclamped, and the values below are copied in full, also those past
    // the count. Opening the dialog and confirming therefore writes back exactly what was stored;
    // the clamping happens only for display.
    side.count = suffix ? stored.suffixCount : stored.prefixCount;
    const auto& values = suffix ? stored.suffix : stored.prefix;
    std::copy_n(values.begin(), kCardSideValues, side.values.begin());
}

// The reverse of LoadSide. It is const because it changes the configuration, not the dialog's own
// copy.
void CCardSetDlg::StoreSide(int box) const {
    CardTrack& stored = app_.Config().cards[static_cast<std::size_t>(box % 3)];
    const bool suffix = box / 3 == 1;
    const SideCopy& side = Side(box);
    (suffix ? stored.suffixCount : stored.prefixCount) = side.count;
    auto& values = suffix ? stored.suffix : stored.prefix;
    std::copy(side.values.begin(), side.values.end(), values.begin());
}

void CCardSetDlg::ShowSequence(int box) {
    if (CEditCtrl* edit = SequenceBox(box)) {
        const SideCopy& side = Side(box);
        edit->setText(FormatCardSequence(ShownValues(side.count, side.values)));
        // setText leaves the cursor at the end, which scrolls a long sequence to its end; the
        // box is read-only, so its start is what the user reads.
        edit->setCursorPosition(0);
    }
}

} // namespace kit
