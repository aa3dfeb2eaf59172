/*
 * Keeps a working VoiceSet in step with the dialog's controls: OnInitDialog sets the controls from
 * it once, and each later click writes its own field back. The configuration is read during
 * construction, not when the dialog is shown, so a later change to it does not reach the controls.
 * Confirm passes the whole set to app_.Edit, while Cancel closes without an edit.
 */
#include "ui/setting/CVoiceSetDlg.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/platform/UiMessages.h"
#include "ui/setting/SettingDialogFrame.h"

#include <QAbstractButton>

namespace kit {

CVoiceSetDlg::CVoiceSetDlg(CTallowKitApp& app, QWidget* parent) : DialogWindow(parent), app_(app) {
    // The controls must exist before OnInitDialog looks them up by ID to tick and enable them.
    BuildFromTemplate(*this, res::key_property_dialog::kTemplate);
    InstallHandlers();
    OnInitDialog();
}

void CVoiceSetDlg::InstallHandlers() {
    Commands().Set(res::key_property_dialog::kRepeatBox,
                   [this] { working_.repeat = IsTicked(res::key_property_dialog::kRepeatBox) ? 1 : 0; });
    Commands().Set(res::key_property_dialog::kSoundBox, [this] {
        working_.sound = IsTicked(res::key_property_dialog::kSoundBox) ? 1 : 0;
        EnableModeChoices(working_.sound == 1);
    });
    // Both choices share this handler, which looks only at the first: ticked gives mode 0,
    // otherwise 1.
    const auto onModeClicked = [this] { working_.mode = IsTicked(res::key_property_dialog::kAllKeysChoice) ? 0 : 1; };
    Commands().Set(res::key_property_dialog::kAllKeysChoice, onModeClicked);
    Commands().Set(res::key_property_dialog::kSpecifiedKeysChoice, onModeClicked);
    Commands().Set(res::key_property_dialog::kConfirm, [this] {
        app_.Edit(StepLabel::Of(StepKind::KeyProperty), [this](KeyConfig& config) { config.SetVoice(working_); });
        done(IDOK);
    });
    Commands().Set(res::key_property_dialog::kCancel, [this] { done(IDCANCEL); });
}

void CVoiceSetDlg::OnInitDialog() {
    working_ = app_.Config().voice;
    SetTicked(res::key_property_dialog::kRepeatBox, working_.repeat != 0);
    SetTicked(res::key_property_dialog::kSoundBox, working_.sound != 0);
    // Tests for non-zero, as the tick does: a stored 2 ticks the box and enables the choices, and
    // unticking it then stores 0.
    EnableModeChoices(working_.sound != 0);
    // The stored choice shows also while sound is off and both choices are greyed.
    SetTicked(working_.mode == 0 ? res::key_property_dialog::kAllKeysChoice
                                 : res::key_property_dialog::kSpecifiedKeysChoice,
              true);
}

void CVoiceSetDlg::EnableModeChoices(bool enabled) {
    for (const int id : {res::key_property_dialog::kAllKeysChoice, res::key_property_dialog::kSpecifiedKeysChoice}) {
        if (QWidget* choice = Control(id)) {
            choice->setEnabled(enabled);
        }
    }
}

bool CVoiceSetDlg::IsTicked(int id) const {
    const auto* button = ControlAs<QAbstractButton>(id);
    // A control that does not exist counts as not ticked.
    return button != nullptr && button->isChecked();
}

void CVoiceSetDlg::SetTicked(int id, bool ticked) {
    if (auto* button = ControlAs<QAbstractButton>(id)) {
        button->setChecked(ticked);
    }
}

} // namespace kit
