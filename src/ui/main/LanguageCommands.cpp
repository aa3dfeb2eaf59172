#include "ui/main/LanguageCommands.h"

#include "res/ResourceIds.h"
#include "ui/CMsgBox.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/LanguageSettings.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/platform/UiResources.h"

namespace kit {

// The first toolbar caption reads "New" in the English set only.
bool IsEnglishInterface() {
    return UiResources::String(res::strings::kFirstToolbarCaption)
               .compare(QStringLiteral("New"), Qt::CaseInsensitive) == 0;
}

void OnChooseLanguage(CTallowKitDlg& dialog, int languageId) {
    if ((languageId == kLanguageEnglish) == IsEnglishInterface()) {
        return;
    }
    const LanguageSettings settings(dialog.App().profile.settingsFolder);
    switch (settings.Write(languageId)) {
    case LanguageSettings::WriteResult::FolderFailed:
        return; // nothing is shown
    case LanguageSettings::WriteResult::FileFailed: {
        CMsgBox box(&dialog);
        box.SetContent(UiResources::String(res::strings::kWorkFailedTitle),
                       UiResources::String(res::strings::kCreateFileFailedText),
                       CMsgBox::MSGBOX_OK | CMsgBox::MSGBOX_ICON_ERROR);
        box.DoModal();
        return;
    }
    case LanguageSettings::WriteResult::Written:
        break;
    }
    dialog.SetRestartPending(true);
    dialog.PostClose();
}

void InstallLanguageCommands(CTallowKitDlg& dialog) {
    dialog.Commands().Set(res::commands::kChooseChinese, [&dialog] { OnChooseLanguage(dialog, kLanguageChinese); });
    dialog.Commands().Set(res::commands::kChooseEnglish, [&dialog] { OnChooseLanguage(dialog, kLanguageEnglish); });
}

} // namespace kit
