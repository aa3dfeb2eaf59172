/*
 * Carries the configuration between the window, its text format and .dat files. The command
 * handlers deal with the user: they pick a path, ask the question and show failures, while
 * LoadConfigFile and SaveConfigFile only report success through their return value. Each change is
 * made in a callback given to the application's Edit together with a step label, and the affected
 * keys are redrawn inside that callback. Saving only reads the configuration and makes no step.
 */
#include "ui/main/FileCommands.h"

#include "file/ConfigText.h"
#include "file/InputFile.h"
#include "res/ResourceIds.h"
#include "save/SaveFile.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/FileDialog.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include <string>

namespace kit {
namespace {

const QString kFilter = QStringLiteral("DAT Files (*.dat)");
const QString kSuffix = QStringLiteral("dat");
const QString kSuggestedName = QStringLiteral("USER");

void ShowFailure(CTallowKitDlg& dialog, int textId) {
    CMsgBox box(&dialog);
    box.SetContent(UiResources::String(res::strings::kWorkFailedTitle), UiResources::String(textId),
                   CMsgBox::MSGBOX_ICON_ERROR | CMsgBox::MSGBOX_OK);
    box.DoModal();
}

// Layer 1 shown and selected without running the layer box's handler, then every key of the
// emptied configuration redrawn.
void EmptyKeys(CTallowKitDlg& dialog, KeyConfig& config) {
    // The order matters: refreshKey builds a caption from the application's configuration and
    // currentLayer, so both must be reset before the loop.
    CTallowKitApp& app = dialog.App();
    if (QComboBox* layerBox = dialog.LayerBox()) {
        // With signals on, the change of index would run OnLayerChanged, which redraws keys from
        // the configuration before ResetKeys has emptied it. That is why currentLayer is set by
        // hand below.
        const QSignalBlocker quiet(layerBox);
        layerBox->setCurrentIndex(0);
    }
    if (CPictureCtrl* dial = dialog.LayerDial()) {
        dial->SetPicture(static_cast<unsigned>(res::pictures::kFirstDial));
    }
    app.selection.currentLayer = 0;
    app.selection.currentKey = 0;
    config.ResetKeys(app.profile.recordCount, app.profile.layerCount);
    // Runs to kKeyRecordCount, not the profile's recordCount; refreshKey returns at once for an
    // index that has no button.
    for (int k = 0; k < kKeyRecordCount; ++k) {
        dialog.refreshKey(k);
    }
}

} // namespace

bool SaveConfigFile(CTallowKitDlg& dialog, const QString& path) {
    CTallowKitApp& app = dialog.App();
    // The writer gets the bare file name, so the folder chosen by the user does not reach it.
    const std::string text = FormatConfigText(app.Config(), app.profile, QFileInfo(path).fileName().toStdString());
    const std::string bytes = ConfigFileBytes(text);
    // The view does not own its data; bytes has to live until the call returns.
    return SaveFileAtomically(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool LoadConfigFile(CTallowKitDlg& dialog, const QString& path) {
    // Read as kitctl reads its inputs: a FIFO (no writer to wait for), a device (that may never
    // end) or a file beyond the bound (that would not fit in memory) is refused, so that the
    // window neither hangs nor ends and the configuration stays as it was.
    const InputFile file = ReadInputFile(QFile::encodeName(path).toStdString());
    if (!file.Ok()) {
        return false; // half a file would empty the keys it does not reach
    }
    CTallowKitApp& app = dialog.App();
    // Edit starts only after the whole file has been read, so a refused file leaves no step.
    // Nothing here resets the shown layer, so the parser's callback redraws each key for the layer
    // in view.
    app.Edit(StepLabel::Open(QFileInfo(path).fileName().toStdString()), [&](KeyConfig& config) {
        ParseConfigText(TextUpToNull(file.bytes), app.profile, config,
                        [&dialog](int keyIndex) { dialog.refreshKey(keyIndex); });
    });
    return true;
}

void OnNewConfig(CTallowKitDlg& dialog) {
    // Only the keys and the selection are reset here; the voice set and card tracks are left to
    // OnClearAllSettings.
    dialog.App().Edit(StepLabel::Of(StepKind::NewConfig), [&dialog](KeyConfig& config) { EmptyKeys(dialog, config); });
}

void OnOpenConfig(CTallowKitDlg& dialog) {
    const QString path =
        FileDialog::GetOpenFileName(&dialog, QString(), FileDialogStartFolder(dialog.App().profile), kFilter, kSuffix);
    // An empty path means that no file was chosen, which is not a failure and shows no box.
    if (path.isEmpty()) {
        return;
    }
    if (!LoadConfigFile(dialog, path)) {
        ShowFailure(dialog, res::strings::kOpenFailedText);
    }
}

void OnSaveConfig(CTallowKitDlg& dialog) {
    // The suggested name has no suffix: a start folder "/data" gives "/data/USER", and kSuffix
    // goes to the dialog separately.
    const QString start = FileDialogStartFolder(dialog.App().profile) + u'/' + kSuggestedName;
    const QString path = FileDialog::GetSaveFileName(&dialog, QString(), start, kFilter, kSuffix);
    if (path.isEmpty()) {
        return;
    }
    if (!SaveConfigFile(dialog, path)) {
        ShowFailure(dialog, res::strings::kCreateFileFailedText);
    }
}

void OnClearAllSettings(CTallowKitDlg& dialog) {
    CMsgBox question(&dialog);
    question.SetContent(UiResources::String(res::strings::kClearAllTitle),
                        UiResources::String(res::strings::kClearAllQuestion),
                        CMsgBox::MSGBOX_ICON_QUESTION | CMsgBox::MSGBOX_YESNO);
    // Asked before Edit, so any answer but Yes leaves both the configuration and the history
    // alone.
    if (question.DoModal() != IDYES) {
        return;
    }
    // All three resets share one Edit and so one label, rather than appearing as separate steps.
    dialog.App().Edit(StepLabel::Of(StepKind::ClearAllSetting), [&dialog](KeyConfig& config) {
        EmptyKeys(dialog, config);
        config.ResetVoiceSet();
        config.ResetCardTracks();
    });
}

// The handlers hold the dialog by reference and must not run once it is destroyed.
void InstallFileCommands(CTallowKitDlg& dialog) {
    dialog.Commands().Set(res::commands::kNew, [&dialog] { OnNewConfig(dialog); });
    dialog.Commands().Set(res::commands::kOpen, [&dialog] { OnOpenConfig(dialog); });
    dialog.Commands().Set(res::commands::kSave, [&dialog] { OnSaveConfig(dialog); });
    dialog.Commands().Set(res::commands::kClearAllSettings, [&dialog] { OnClearAllSettings(dialog); });
}

} // namespace kit
