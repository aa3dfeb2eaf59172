#include "ui/main/MainCommands.h"

#include "ui/main/FileCommands.h"
#include "ui/main/KeyContextMenu.h"
#include "ui/main/KeyboardTransfer.h"
#include "ui/main/LanguageCommands.h"
#include "ui/setting/SettingCommands.h"

namespace kit {

void InstallMainCommands(CTallowKitDlg& dialog) {
    InstallKeyContextMenu(dialog);
    InstallLanguageCommands(dialog);
    InstallFileCommands(dialog);
    InstallKeyboardTransfer(dialog);
    InstallSettingCommands(dialog);
}

} // namespace kit
