/*
 * Edits one sequence of key values in editValues_, of which the first editCount_ entries count,
 * and keeps the rows of the sequence list in step with them. Clicks on key caps and double clicks
 * on the special list both end in Append; the row menu's commands shorten the array or empty it.
 * The constructor makes only controls and handlers, because the mode and the selection are not
 * needed until the first showEvent loads the target. display_ carries a Shift and Caps state from
 * row to row, so rows are shown in order from a Restart, and an appended row continues from the
 * last one.
 */
#include "ui/setting/CKeyboardDlg.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/controls/CKeyCapCtrl.h"
#include "ui/controls/TemplateControls.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/ArrowNavigation.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/PopupMenu.h"
#include "ui/platform/ReportListView.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/BoardKeyLayout.h"

#include <QPushButton>

#include <memory>
#include <span>

namespace kit {

CKeyboardDlg::CKeyboardDlg(CTallowKitApp& app, QWidget* parent)
    : DialogWindow(parent), app_(app), display_(app.Catalogue()) {
    // With CustomizeWindowHint, Qt adds only the title bar parts listed here, so there is no
    // minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    BuildControls();
    ConnectHandlers();
}

void CKeyboardDlg::BuildControls() {
    // A template that does not load is replaced by an empty one. The list pointers can then be
    // null, which is why later code tests them before use.
    const auto dialogTemplate = DialogTemplate::Load(res::key_set_board::kTemplate).value_or(DialogTemplate{});
    setWindowTitle(dialogTemplate.caption);
    CreateControls(TemplateControls(), dialogTemplate, this);
    setFixedSize(Units().Size(dialogTemplate.units.width(), dialogTemplate.units.height()));
    BuildKeyboard();
    sequenceList_ = ControlAs<ReportListView>(res::key_set_board::kSequenceList);
    specialList_ = ControlAs<ReportListView>(res::key_set_board::kSpecialList);
    userList_ = ControlAs<ReportListView>(res::key_set_board::kUserList);
    // The Layer column is there in card mode too, left empty.
    for (ReportListView* list : {sequenceList_, specialList_, userList_}) {
        if (list != nullptr) {
            SequenceListDisplay::AddColumns(*list, list == sequenceList_);
        }
    }
}

// The keys are one stop in the Tab order, after the buttons; the arrow keys move over them and
// Space adds the one with the focus, as a click does.
void CKeyboardDlg::BuildKeyboard() {
    // A key's index in BoardKeys() is also its KeyValue and its offset from the first control ID
    // and the first spoken name. The key at index 5 has the ID kFirstKey + 5 and adds value 5, so
    // reordering that table changes what the keys enter.
    keyNavigation_ = new ArrowNavigation(this);
    const std::span<const BoardKey> keys = BoardKeys();
    for (std::size_t value = 0; value < keys.size(); ++value) {
        const BoardKey& key = keys[value];
        const int id = res::key_set_board::kFirstKey + static_cast<int>(value);
        auto* button = new CKeyCapCtrl(id, QString::fromUtf8(key.legend), this);
        button->setGeometry(Units().Rect(QRect(key.x, key.y, key.width, key.height)));
        button->setAccessibleName(UiResources::String(res::strings::kFirstSpokenKeyName + static_cast<int>(value)));
        keyNavigation_->Add(button);
        connect(button, &QAbstractButton::clicked, this, [this, value] { OnAddValue(static_cast<KeyValue>(value)); });
        RegisterControl(id, button);
    }
}

void CKeyboardDlg::ConnectHandlers() {
    if (sequenceList_ != nullptr) {
        connect(sequenceList_, &ReportListView::RowRightClicked, this,
                [this](int row, const QPoint& position, bool fromKeyboard) {
                    OnRowMenu(row, position, fromKeyboard ? PopupMenu::Opener::Keyboard : PopupMenu::Opener::Mouse);
                });
    }
    if (specialList_ != nullptr) {
        connect(specialList_, &ReportListView::RowDoubleClicked, this, [this](int row) { OnSpecialDoubleClick(row); });
    }
    if (auto* confirm = ControlAs<QPushButton>(res::key_set_board::kConfirm)) {
        connect(confirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
    }
    if (auto* cancel = ControlAs<QPushButton>(res::key_set_board::kCancel)) {
        connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    }
    // "Add User Key" (1006) has no action: the user key list stays empty.
    Commands().Set(res::commands::kClearSelected, [this] { OnClearSelected(); });
    Commands().Set(res::commands::kClearAll, [this] { OnClearAll(); });
}

// The flag makes a board that is hidden and shown again keep its working sequence instead of
// reading the target anew.
void CKeyboardDlg::showEvent(QShowEvent* event) {
    if (!initialised_) {
        OnInitDialog();
    }
    DialogWindow::showEvent(event);
    if (sequenceList_ != nullptr) {
        sequenceList_->scrollToBottom(); // the list is laid out only now that it is shown
    }
}

void CKeyboardDlg::OnInitDialog() {
    initialised_ = true;
    for (int value = 0; value < kBoardKeyCount; ++value) {
        if (QWidget* key = Control(res::key_set_board::kFirstKey + value)) {
            // Greying is what keeps the other keys out of a card sequence: a disabled button sends
            // no click, and OnAddValue checks the count but not the value.
            key->setEnabled(!cardMode_ || IsCardModeKey(value));
        }
    }
    keyNavigation_->ResetStop(); // in card mode the first keys are greyed out
    // The board opens on its keyboard, where a sequence is built, with the key's focus frame
    // shown: the lists would take the focus first, and an empty list shows none.
    if (QAbstractButton* stop = keyNavigation_->Stop()) {
        stop->setFocus(Qt::TabFocusReason);
    }
    // The first row must start without Shift or Caps, whatever was shown before.
    display_.Restart();
    LoadWorkingSequence();
    // Layer keys are made from the main window's key menu; the board offers only the delay.
    specialValues_.clear();
    if (!cardMode_) {
        specialValues_.push_back(kDelayValue);
    }
    selectedRow_ = -1;
    if (sequenceList_ != nullptr) {
        sequenceList_->setRowCount(0);
        for (int row = 0; row < editCount_; ++row) {
            ShowSequenceRow(row, true, editValues_[static_cast<std::size_t>(row)]);
        }
        sequenceList_->ScrollToRow(editCount_ - 1);
    }
    if (specialList_ != nullptr) {
        specialList_->setRowCount(0);
        for (int row = 0; row < static_cast<int>(specialValues_.size()); ++row) {
            // These rows pass through the same display_ after the sequence's rows. A Shift or Caps
            // value put in this list would therefore change the state from which the next appended
            // row is named.
            display_.ShowRow(*specialList_, row, true, specialValues_[static_cast<std::size_t>(row)], QString());
        }
    }
}

// A selection outside the valid range leaves the working sequence empty instead of reading past
// the configuration's arrays.
void CKeyboardDlg::LoadWorkingSequence() {
    const KeyConfig& config = app_.Config();
    const EditSelection& selection = app_.selection;
    editValues_ = {};
    editCount_ = 0;
    std::span<const KeyValue> values;
    if (cardMode_) {
        if (selection.cardTrack >= 0 && selection.cardTrack < kCardTrackCount) {
            const CardTrack& track = config.cards[static_cast<std::size_t>(selection.cardTrack)];
            // A side other than 1 counts as the prefix.
            values = selection.cardSide == 1 ? track.UsedSuffix() : track.UsedPrefix();
        }
    } else if (selection.currentKey >= 0 && selection.currentKey < kKeyRecordCount && selection.currentLayer >= 0 &&
               selection.currentLayer < kMaxLayers) {
        const KeyRecord& key = config.keys[static_cast<std::size_t>(selection.currentKey)];
        values = key.layers[static_cast<std::size_t>(selection.currentLayer)].Used();
    }
    // The copy is cut to the size of editValues_, not to Limit(), so a loaded sequence may already
    // be longer than adding would allow.
    for (const KeyValue value : values.first(std::min(values.size(), editValues_.size()))) {
        editValues_[static_cast<std::size_t>(editCount_++)] = value;
    }
}

QString CKeyboardDlg::LayerText() const {
    // Layers are stored from 0 and shown from 1: layer 0 appears as "1".
    return cardMode_ ? QString() : QString::number(app_.selection.currentLayer + 1);
}

void CKeyboardDlg::ShowSequenceRow(int row, bool insert, KeyValue value) {
    display_.ShowRow(*sequenceList_, row, insert, value, LayerText());
}

int CKeyboardDlg::Limit() const {
    return cardMode_ ? kCardSideValues : kMaxKeyValues;
}

std::vector<KeyValue> CKeyboardDlg::EditValues() const {
    // Entries past editCount_ may be left over from cleared values, so they are not copied.
    return {editValues_.begin(), editValues_.begin() + editCount_};
}

void CKeyboardDlg::OnAddValue(KeyValue value) {
    // In card mode the tenth value is accepted at a count of 9 and the next is refused at 10. The
    // test is >= because a loaded sequence can exceed the limit.
    if (editCount_ >= Limit()) {
        ShowLimitMessage(cardMode_ ? res::strings::kCardLimitText : res::strings::kKeyLimitText);
        return;
    }
    Append(value);
}

void CKeyboardDlg::OnSpecialDoubleClick(int row) {
    if (cardMode_ || row < 0 || row >= static_cast<int>(specialValues_.size())) {
        return;
    }
    if (editCount_ >= kMaxKeyValues) {
        ShowLimitMessage(res::strings::kKeyLimitText);
        return;
    }
    Append(specialValues_[static_cast<std::size_t>(row)]);
}

// Callers check the limit first, since the array's bounds are not tested here. The count before
// the increment is both the new row and the new index: with three values, the fourth goes to row
// 3.
void CKeyboardDlg::Append(KeyValue value) {
    // Without a list nothing is stored either, so the two cannot differ.
    if (sequenceList_ == nullptr) {
        return;
    }
    ShowSequenceRow(editCount_, true, value);
    sequenceList_->ScrollToRow(editCount_);
    editValues_[static_cast<std::size_t>(editCount_)] = value;
    ++editCount_;
}

void CKeyboardDlg::ShowLimitMessage(int textString) {
    CMsgBox box(this);
    box.SetContent(UiResources::String(res::strings::kLimitTitle), UiResources::String(textString),
                   CMsgBox::MSGBOX_OK | CMsgBox::MSGBOX_ICON_ERROR);
    box.DoModal();
}

void CKeyboardDlg::OnRowMenu(int row, const QPoint& globalPosition, PopupMenu::Opener opener) {
    if (row < 0 || sequenceList_ == nullptr) {
        return; // beside the rows: no menu
    }
    // Set before the menu runs, because OnClearSelected gets no row and reads it from here.
    selectedRow_ = row;
    sequenceList_->MarkRow(row);
    std::unique_ptr<QMenu> menu(
        MenuResource::LoadPopup(res::menus::kBoardRow, 0, this, [this](int command) { Commands().Dispatch(command); }));
    if (menu) {
        PopupMenu::Run(*menu, globalPosition, opener);
    }
}

void CKeyboardDlg::OnClearSelected() {
    // selectedRow_ keeps its number after a removal and may then lie past the end, so it is
    // checked against the current count.
    if (selectedRow_ < 0 || selectedRow_ >= editCount_ || sequenceList_ == nullptr) {
        return;
    }
    const auto first = editValues_.begin();
    // Closes the gap: with four values and row 1 selected, values 2 and 3 move to 1 and 2, and the
    // count drops to 3.
    std::move(first + selectedRow_ + 1, first + editCount_, first + selectedRow_);
    --editCount_;
    sequenceList_->removeRow(selectedRow_);
    // Numbers and the Shift/Caps state of every later row depend on the rows before it.
    display_.Restart();
    for (int row = 0; row < editCount_; ++row) {
        // Rewriting from row 0 also leaves display_ in the state that follows the last row, where
        // the next Append continues.
        ShowSequenceRow(row, false, editValues_[static_cast<std::size_t>(row)]);
    }
}

void CKeyboardDlg::OnClearAll() {
    if (sequenceList_ != nullptr) {
        sequenceList_->setRowCount(0);
    }
    // Only the count is reset; the old entries are ignored and later overwritten.
    editCount_ = 0;
    display_.Restart();
}

void CKeyboardDlg::OnConfirm() {
    // The edits below capture this view of the member array by reference, so they must run before
    // this function returns.
    const std::span<const KeyValue> values(editValues_.data(), static_cast<std::size_t>(editCount_));
    const EditSelection& selection = app_.selection;
    if (cardMode_) {
        app_.Edit(StepLabel::CardSide(selection.cardTrack, selection.cardSide),
                  [&](KeyConfig& config) { config.SetCardSequence(selection.cardTrack, selection.cardSide, values); });
    } else {
        app_.Edit(
            StepLabel::Of(StepKind::KeySequence, selection.currentKey, selection.currentLayer),
            [&](KeyConfig& config) { config.SetKeySequence(selection.currentKey, selection.currentLayer, values); });
    }
    done(IDOK);
}

} // namespace kit
