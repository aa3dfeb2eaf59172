#pragma once
// The key set board: the sequence of one key layer (key mode) or one side of a card track
// (card mode) built on an on-screen keyboard. It reads its target from the application's
// EditSelection when it is first shown and writes the KeyConfig only on Confirm.
#include "model/KeyConfig.h"
#include "ui/platform/DialogWindow.h"
#include "ui/platform/PopupMenu.h"
#include "ui/setting/SequenceListDisplay.h"

#include <array>
#include <vector>

namespace kit {

class ArrowNavigation;
class CTallowKitApp;
class ReportListView;

class CKeyboardDlg : public DialogWindow {
    Q_OBJECT
public:
    explicit CKeyboardDlg(CTallowKitApp& app, QWidget* parent = nullptr);

    // Key mode edits selection.currentKey on selection.currentLayer; card mode edits side
    // selection.cardSide of track selection.cardTrack. Set before DoModal().
    void SetCardMode(bool cardMode) { cardMode_ = cardMode; }
    bool CardMode() const { return cardMode_; }

    // The working sequence as it stands (what Confirm would write).
    std::vector<KeyValue> EditValues() const;
    // The row the row menu acts on (the last right-clicked row), -1 when none.
    int SelectedRow() const { return selectedRow_; }
    // Most values the working sequence may grow to by adding: 10 in card mode, 52 in key mode.
    int Limit() const;

    // Reads the target and fills the lists; done once, when the board is first shown.
    void OnInitDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildKeyboard();
    void ConnectHandlers();
    void LoadWorkingSequence();
    QString LayerText() const;
    void ShowSequenceRow(int row, bool insert, KeyValue value);

    void OnAddValue(KeyValue value);
    void OnSpecialDoubleClick(int row);
    void OnRowMenu(int row, const QPoint& globalPosition, PopupMenu::Opener opener);
    void OnClearSelected();
    void OnClearAll();
    void OnConfirm();
    void ShowLimitMessage(int textString);
    void Append(KeyValue value);

    CTallowKitApp& app_;
    bool cardMode_ = false;
    bool initialised_ = false;
    SequenceListDisplay display_;
    std::vector<KeyValue> specialValues_;
    int editCount_ = 0;
    std::array<KeyValue, kSequenceCapacity> editValues_{};
    int selectedRow_ = -1;
    ReportListView* sequenceList_ = nullptr;
    ReportListView* specialList_ = nullptr;
    ReportListView* userList_ = nullptr;
    ArrowNavigation* keyNavigation_ = nullptr;
};

} // namespace kit
