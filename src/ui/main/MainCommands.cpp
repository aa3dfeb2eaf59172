#include "ui/main/MainCommands.h"

#include "ui/main/CTallowKitDlg.h"
#include "ui/main/FileCommands.h"
#include "ui/main/HistoryCommands.h"
#include "ui/main/KeyContextMenu.h"
#include "ui/main/KeyboardTransfer.h"
#include "ui/main/LanguageCommands.h"
#include "ui/main/SettingCommands.h"
#include "ui/setting/CKeyboardDlg.h"

namespace kit {
namespace {

// A left click on a key runs the key set board in key mode for the selected layer; the board
// is built for that one run (not at start-up) and the main window refreshes the key afterwards.
void InstallKeyEditor(CTallowKitDlg& dialog) {
    dialog.SetKeyEditor([](CTallowKitDlg& window) {
        CKeyboardDlg board(window.App(), &window);
        board.SetCardMode(false);
        board.DoModal();
    });
}

} // namespace

void InstallMainCommands(CTallowKitDlg& dialog) {
    InstallKeyEditor(dialog);
    InstallKeyContextMenu(dialog);
    InstallLanguageCommands(dialog);
    InstallFileCommands(dialog);
    InstallKeyboardTransfer(dialog);
    InstallSettingCommands(dialog);
    InstallHistoryCommands(dialog);
}

} // namespace kit
