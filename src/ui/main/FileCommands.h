#pragma once
// The file commands of the main dialog: New, Open, Save and Clear All Setting. Open and Save
// choose a file with the file dialog and leave the text format to the configuration text
// reader and writer; New and Clear All Setting empty the configuration in memory.
#include "ui/app/ConfigFolders.h" // where the file dialogs open

#include <QString>

namespace kit {

class CTallowKitDlg;

// Writes the configuration to path, atomically: on failure an existing file keeps its bytes.
bool SaveConfigFile(CTallowKitDlg& dialog, const QString& path);
// Reads path and applies it; false (and nothing changed) when it cannot be read, is not a
// regular file or is larger than kitctl's inputs may be.
bool LoadConfigFile(CTallowKitDlg& dialog, const QString& path);

void OnNewConfig(CTallowKitDlg& dialog);
void OnOpenConfig(CTallowKitDlg& dialog);
void OnSaveConfig(CTallowKitDlg& dialog);
void OnClearAllSettings(CTallowKitDlg& dialog);

void InstallFileCommands(CTallowKitDlg& dialog);

} // namespace kit
