#pragma once
// The key property dialog: whether keys repeat, whether keystrokes sound, and whether the
// sound is for all keys or only for the programmed ones. It edits a working copy of the
// configuration's VoiceSet and writes it on Confirm. A stored value other than 0 and 1 is
// shown as ticked (repeat, sound) or as "for specified keys" (mode) and written back as it
// was unless the user clicked that control.
#include "model/KeyConfig.h"
#include "ui/platform/DialogWindow.h"

namespace kit {

class CTallowKitApp;

class CVoiceSetDlg : public DialogWindow {
    Q_OBJECT
public:
    explicit CVoiceSetDlg(CTallowKitApp& app, QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void InstallHandlers();
    void EnableModeChoices(bool enabled);
    bool IsTicked(int id) const;
    void SetTicked(int id, bool ticked);

    CTallowKitApp& app_;
    VoiceSet working_;
};

} // namespace kit
