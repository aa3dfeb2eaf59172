#include "ui/setting/CVoiceSetDlg.h"

#include "ui/app/CTallowKitApp.h"
#include "ui/platform/UiMessages.h"
#include "ui/setting/SettingDialogFrame.h"

#include <QAbstractButton>

namespace kit {

CVoiceSetDlg::CVoiceSetDlg(CTallowKitApp& app, QWidget* parent) : DialogWindow(parent), app_(app) {
    BuildFromTemplate(*this, kTemplateId);
    InstallHandlers();
    OnInitDialog();
}

void CVoiceSetDlg::InstallHandlers() {
    Commands().Set(kRepeatBox, [this] { working_.repeat = IsTicked(kRepeatBox) ? 1 : 0; });
    Commands().Set(kSoundBox, [this] {
        working_.sound = IsTicked(kSoundBox) ? 1 : 0;
        EnableModeChoices(working_.sound == 1);
    });
    const auto onModeClicked = [this] { working_.mode = IsTicked(kAllKeysChoice) ? 0 : 1; };
    Commands().Set(kAllKeysChoice, onModeClicked);
    Commands().Set(kSpecifiedKeysChoice, onModeClicked);
    Commands().Set(kConfirm, [this] {
        app_.Config().SetVoice(working_);
        done(IDOK);
    });
    Commands().Set(kCancel, [this] { done(IDCANCEL); });
}

void CVoiceSetDlg::OnInitDialog() {
    working_ = app_.Config().voice;
    SetTicked(kRepeatBox, working_.repeat != 0);
    SetTicked(kSoundBox, working_.sound != 0);
    EnableModeChoices(working_.sound != 0);
    // The stored choice shows also while sound is off and both choices are greyed.
    SetTicked(working_.mode == 0 ? kAllKeysChoice : kSpecifiedKeysChoice, true);
}

void CVoiceSetDlg::EnableModeChoices(bool enabled) {
    for (const int id : {kAllKeysChoice, kSpecifiedKeysChoice}) {
        if (QWidget* choice = Control(id)) {
            choice->setEnabled(enabled);
        }
    }
}

bool CVoiceSetDlg::IsTicked(int id) const {
    const auto* button = ControlAs<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void CVoiceSetDlg::SetTicked(int id, bool ticked) {
    if (auto* button = ControlAs<QAbstractButton>(id)) {
        button->setChecked(ticked);
    }
}

} // namespace kit
