/*
 * Carries out a language switch by restart: the configuration is written to a hand-over file, the
 * language is stored, and the window is told to restart with that file's path and then to close.
 * When the next instance starts, TakeHandOverAtStart gets the path from the environment and has
 * the configuration loaded back into the window. A failure before the restart leaves the running
 * window open with its configuration, and the hand-over file is removed if the language could not
 * be stored.
 */
#include "ui/main/LanguageCommands.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/ConfigHandOver.h"
#include "ui/app/LanguageSettings.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiResources.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace kit {
namespace {

void ShowBox(CTallowKitDlg& dialog, const QString& text, int icon) {
    CMsgBox box(&dialog);
    box.SetContent(UiResources::String(res::strings::kWorkFailedTitle), text, CMsgBox::MSGBOX_OK | icon);
    box.DoModal();
}

} // namespace

// The first toolbar caption reads "New" in the English set only.
bool IsEnglishInterface() {
    return UiResources::String(res::strings::kFirstToolbarCaption)
               .compare(QStringLiteral("New"), Qt::CaseInsensitive) == 0;
}

void OnChooseLanguage(CTallowKitDlg& dialog, int languageId) {
    // Both sides are yes/no values, so a language ID other than kLanguageEnglish counts as the
    // non-English one. Choosing English while English is shown compares true with true and
    // returns; choosing Chinese then compares false with true and goes on.
    if ((languageId == kLanguageEnglish) == IsEnglishInterface()) {
        return;
    }
    // The configuration is set aside first: a switch that would lose it does not happen.
    const QString handOver = WriteHandOver(dialog.App().Config(), dialog.App().profile);
    if (handOver.isEmpty()) {
        ShowBox(dialog, UiResources::String(res::strings::kHandOverFailedText), CMsgBox::MSGBOX_ICON_ERROR);
        return;
    }
    const LanguageSettings settings(dialog.App().profile.settingsFolder);
    const LanguageSettings::WriteResult written = settings.Write(languageId);
    if (written != LanguageSettings::WriteResult::Written) {
        QFile::remove(handOver); // no switch: the window keeps the configuration
    }
    switch (written) {
    case LanguageSettings::WriteResult::FolderFailed:
        return; // nothing is shown
    case LanguageSettings::WriteResult::FileFailed:
        ShowBox(dialog, UiResources::String(res::strings::kCreateFileFailedText), CMsgBox::MSGBOX_ICON_ERROR);
        return;
    case LanguageSettings::WriteResult::Written:
        break;
    }
    // The window needs the path before the close is posted, because the restart happens on
    // closing.
    dialog.RestartOnClose(handOver);
    dialog.PostClose();
}

void InstallLanguageCommands(CTallowKitDlg& dialog) {
    dialog.Commands().Set(res::commands::kChooseChinese, [&dialog] { OnChooseLanguage(dialog, kLanguageChinese); });
    dialog.Commands().Set(res::commands::kChooseEnglish, [&dialog] { OnChooseLanguage(dialog, kLanguageEnglish); });
}

void TakeHandOverAtStart(CTallowKitDlg& dialog) {
    // An empty keptPath in the result means there is nothing to report, so no box is scheduled.
    const HandOverResult result =
        TakeHandOver(TakeHandOverPathFromEnvironment(), dialog.App().profile, dialog.App().Config(),
                     [&dialog](int keyIndex) { dialog.refreshKey(keyIndex); });
    if (!result.keptPath.isEmpty()) {
        // Over the window, once it runs, rather than before it is there.
        QTimer::singleShot(0, &dialog, [&dialog, kept = result.keptPath] { ShowHandOverKept(dialog, kept); });
    }
}

void ShowHandOverKept(CTallowKitDlg& dialog, const QString& keptPath) {
    if (!keptPath.isEmpty()) {
        ShowBox(dialog, UiResources::String(res::strings::kHandOverKeptText).arg(QDir::toNativeSeparators(keptPath)),
                CMsgBox::MSGBOX_ICON_EXCLAMATION);
    }
}

} // namespace kit
