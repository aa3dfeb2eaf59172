#pragma once
// The two language commands: store the chosen language in Language.ini and restart the
// program in it, handing the configuration over to the new instance. Choosing the language
// already shown does nothing; a switch that cannot hand the configuration over does not happen.
#include <QString>

namespace kit {

class CTallowKitDlg;

// True when the interface shows the English strings (string 1 reads "New").
bool IsEnglishInterface();

void OnChooseLanguage(CTallowKitDlg& dialog, int languageId);
void InstallLanguageCommands(CTallowKitDlg& dialog);

// At start, after a switch: the configuration the previous instance handed over replaces the
// empty one. A hand-over that cannot be read is kept for the user, and a box says where as
// soon as the window runs.
void TakeHandOverAtStart(CTallowKitDlg& dialog);
// Tells the user where a configuration that was not carried over is kept (nothing when
// keptPath is empty).
void ShowHandOverKept(CTallowKitDlg& dialog, const QString& keptPath);

} // namespace kit
