#pragma once
// The main dialog's card setting, key property, user manual and about commands. Each dialog
// is built when its command runs and discarded when it closes.
namespace kit {

class CTallowKitDlg;

void InstallSettingCommands(CTallowKitDlg& dialog);

} // namespace kit
