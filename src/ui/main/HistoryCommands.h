#pragma once
// Undo and Redo in the main dialog: the two commands, their items in the Setting menu and the
// key context menu (named after their step, greyed when there is none) and their shortcuts
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, the only shortcuts the window has.
#include "model/ConfigHistory.h"

#include <QString>

class QMenu;
class QWidget;

namespace kit {

class CTallowKitApp;
class CTallowKitDlg;

// The step's name in the interface language: "Clear Layer (key 12, layer 2)".
QString StepName(const StepLabel& label);

// Sets the Undo and Redo items among `menu`'s actions (and its sub-menus') from the history.
void ShowHistoryItems(const QWidget& menu, const CTallowKitApp& app);

void InstallHistoryCommands(CTallowKitDlg& dialog);

} // namespace kit
