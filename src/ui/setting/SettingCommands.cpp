/*
 * Connects the main window's setting, about and manual commands to what they open. Each dialog is
 * built anew on every command, so it starts from the configuration as it then stands. The handlers
 * hold the main dialog by reference, so it must outlive them.
 */
#include "ui/setting/SettingCommands.h"

#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/MainIds.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CVoiceSetDlg.h"
#include "ui/setting/UserManual.h"

namespace kit {

void InstallSettingCommands(CTallowKitDlg& dialog) {
    CommandTable& commands = dialog.Commands();
    commands.Set(main_ids::kCardSetting, [&dialog] {
        CCardSetDlg card(dialog.App(), &dialog);
        card.DoModal();
    });
    commands.Set(main_ids::kKeyProperty, [&dialog] {
        CVoiceSetDlg keyProperty(dialog.App(), &dialog);
        keyProperty.DoModal();
    });
    commands.Set(main_ids::kAbout, [&dialog] {
        CAboutDlg about(dialog.App().profile, &dialog);
        about.DoModal();
    });
    commands.Set(main_ids::kUserManual, [&dialog] { UserManual::Open(dialog.App().profile); });
}

} // namespace kit
