#pragma once
// The key set board: the sequence of one key layer (key mode) or one side of a card track
// (card mode) built on an on-screen keyboard. It reads its target from the application's
// EditSelection when it opens and writes the KeyConfig only on Confirm.
#include "ui/platform/DialogWindow.h"

namespace kit {

class CTallowKitApp;

class CKeyboardDlg : public DialogWindow {
    Q_OBJECT
public:
    explicit CKeyboardDlg(CTallowKitApp& app, QWidget* parent = nullptr);

    // Key mode edits selection.currentKey on selection.currentLayer; card mode edits side
    // selection.cardSide of track selection.cardTrack. Set before DoModal().
    void SetCardMode(bool cardMode) { cardMode_ = cardMode; }
    bool CardMode() const { return cardMode_; }

private:
    CTallowKitApp& app_;
    bool cardMode_ = false;
};

} // namespace kit
