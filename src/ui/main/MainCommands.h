#pragma once
// Installs the main dialog's commands into its command table. Each group of commands is
// installed by its own function; a new group is one more line in InstallMainCommands.
namespace kit {

class CTallowKitDlg;

void InstallMainCommands(CTallowKitDlg& dialog);

} // namespace kit
