#include "ui/main/MainCommands.h"

#include "ui/main/FileCommands.h"
#include "ui/main/KeyContextMenu.h"
#include "ui/main/KeyboardTransfer.h"
#include "ui/main/LanguageCommands.h"

namespace kit {

// The card setting, key property, manual and about commands have no handler yet: their menu
// items and toolbar buttons do nothing until one is installed here.
void InstallMainCommands(CTallowKitDlg& dialog) {
    InstallKeyContextMenu(dialog);
    InstallLanguageCommands(dialog);
    InstallFileCommands(dialog);
    InstallKeyboardTransfer(dialog);
}

} // namespace kit
