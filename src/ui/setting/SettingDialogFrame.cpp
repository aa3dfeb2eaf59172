#include "ui/setting/SettingDialogFrame.h"

#include "ui/platform/DialogWindow.h"

namespace kit {

DialogTemplate BuildFromTemplate(DialogWindow& dialog, int templateId) {
    DialogTemplate dialogTemplate = DialogTemplate::Load(templateId).value_or(DialogTemplate{});
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.CreateControls(dialogTemplate, &dialog);
    dialog.setFixedSize(dialog.Units().size(dialogTemplate.units.width(), dialogTemplate.units.height()));
    dialog.setWindowTitle(dialogTemplate.caption);
    return dialogTemplate;
}

} // namespace kit
