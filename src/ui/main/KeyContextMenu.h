#pragma once
// The key context menu (menu 166): a right-click on a key button chooses the key and offers
// Clear Layer, Clear All and Set As Layer Key 1..layerCount.
namespace kit {

class CTallowKitDlg;

// Handles UM_KEY_RBUTTONUP and the menu's commands on the dialog.
void InstallKeyContextMenu(CTallowKitDlg& dialog);

} // namespace kit
