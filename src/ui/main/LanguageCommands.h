#pragma once
// The two language commands: store the chosen language in Language.ini and restart the
// program in it. Choosing the language already shown does nothing.
namespace kit {

class CTallowKitDlg;

// True when the interface shows the English strings (string 1 reads "New").
bool IsEnglishInterface();

void OnChooseLanguage(CTallowKitDlg& dialog, int languageId);
void InstallLanguageCommands(CTallowKitDlg& dialog);

} // namespace kit
