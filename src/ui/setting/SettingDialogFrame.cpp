/*
 * Gives a setting dialog its frame, controls, push button connections, size and caption from one
 * template. Clicks go through the dialog's command table.
 */
#include "ui/setting/SettingDialogFrame.h"

#include "ui/controls/TemplateControls.h"
#include "ui/platform/DialogWindow.h"

#include <QAbstractButton>

namespace kit {
namespace {

// A plain push button runs the dialog's command of its ID when clicked.
void ConnectPushButtons(DialogWindow& dialog, const DialogTemplate& dialogTemplate) {
    // The command is looked up at the click, so a dialog may install its handlers after the build,
    // as CVoiceSetDlg does.
    for (const DialogControl& control : dialogTemplate.controls) {
        auto* button = dialog.ControlAs<QAbstractButton>(control.id);
        // The kind is tested too, because check boxes and radio buttons are also QAbstractButtons;
        // those are not connected here.
        if (control.kind == u"button" && button != nullptr) {
            // The ID is copied, since the template need not live as long as the connection.
            QObject::connect(button, &QAbstractButton::clicked, &dialog,
                             [&dialog, id = control.id] { dialog.Commands().Dispatch(id); });
        }
    }
}

} // namespace

DialogTemplate BuildFromTemplate(DialogWindow& dialog, int templateId) {
    DialogTemplate dialogTemplate = DialogTemplate::Load(templateId).value_or(DialogTemplate{});
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.CreateControls(TemplateControls(), dialogTemplate, &dialog);
    // Needs the controls from CreateControls, which it finds by ID.
    ConnectPushButtons(dialog, dialogTemplate);
    dialog.setFixedSize(dialog.Units().Size(dialogTemplate.units.width(), dialogTemplate.units.height()));
    dialog.setWindowTitle(dialogTemplate.caption);
    return dialogTemplate;
}

} // namespace kit
