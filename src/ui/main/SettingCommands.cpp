/*
 * Fills four entries of the dialog's command table, three that run a modal dialog and one that
 * opens the user manual.
 */
#include "ui/main/SettingCommands.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CVoiceSetDlg.h"
#include "ui/setting/UserManual.h"

namespace kit {

void InstallSettingCommands(CTallowKitDlg& dialog) {
    CommandTable& commands = dialog.Commands();
    // The handlers keep only a reference to the main dialog, so it must still exist whenever one
    // of them runs.
    commands.Set(res::commands::kCardSetting, [&dialog] {
        CCardSetDlg card(dialog.App(), &dialog);
        card.DoModal();
    });
    commands.Set(res::commands::kKeyProperty, [&dialog] {
        CVoiceSetDlg keyProperty(dialog.App(), &dialog);
        keyProperty.DoModal();
    });
    commands.Set(res::commands::kAbout, [&dialog] {
        CAboutDlg about(dialog.App().profile, &dialog);
        about.DoModal();
    });
    commands.Set(res::commands::kUserManual, [&dialog] { UserManual::Open(dialog.App().profile, &dialog); });
}

} // namespace kit
