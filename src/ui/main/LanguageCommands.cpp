#include "ui/main/LanguageCommands.h"

#include "ui/CMsgBox.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/LanguageSettings.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/MainIds.h"
#include "ui/platform/UiResources.h"

namespace kit {
namespace {

constexpr int kWorkFailedTitle = 39;
constexpr int kCreateFileFailedText = 49;

} // namespace

bool IsEnglishInterface() {
    return UiResources::String(1).compare(QStringLiteral("New"), Qt::CaseInsensitive) == 0;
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
        box.SetContent(UiResources::String(kWorkFailedTitle), UiResources::String(kCreateFileFailedText),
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
    dialog.Commands().Set(main_ids::kChooseChinese, [&dialog] { OnChooseLanguage(dialog, kLanguageChinese); });
    dialog.Commands().Set(main_ids::kChooseEnglish, [&dialog] { OnChooseLanguage(dialog, kLanguageEnglish); });
}

} // namespace kit
