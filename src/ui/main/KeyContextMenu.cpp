#include "ui/main/KeyContextMenu.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/HistoryCommands.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/PopupMenu.h"
#include "ui/platform/UiMessages.h"

#include <QCursor>
#include <QMenu>

#include <memory>

namespace kit {
namespace {

// At the pointer, or over the key when the keyboard asked for the menu.
QPoint MenuPosition(const CTallowKitDlg& dialog, int keyIndex, std::intptr_t lParam) {
    const QWidget* key = dialog.KeyButton(keyIndex);
    if (lParam == kMenuFromKeyboard && key != nullptr) {
        return key->mapToGlobal(key->rect().center());
    }
    return QCursor::pos();
}

void ShowMenu(CTallowKitDlg& dialog, int controlId, std::intptr_t lParam) {
    const int keyIndex = controlId - res::main_dialog::kFirstKeyButton;
    dialog.App().selection.currentKey = keyIndex;
    std::unique_ptr<QMenu> menu(MenuResource::LoadPopup(
        res::menus::kKey, 0, &dialog, [&dialog](int command) { dialog.Commands().Dispatch(command); }));
    if (menu) {
        ShowHistoryItems(*menu, dialog.App());
        PopupMenu::Run(*menu, MenuPosition(dialog, keyIndex, lParam),
                       lParam == kMenuFromKeyboard ? PopupMenu::Opener::Keyboard : PopupMenu::Opener::Mouse);
    }
}

// Applies a key operation to the current key, as one step of the history, and shows the
// result on its button. `label` has the kind and, for a layer key, its layer.
template <class Operation> void OnCurrentKey(CTallowKitDlg& dialog, StepLabel label, Operation operation) {
    CTallowKitApp& app = dialog.App();
    const int key = app.selection.currentKey;
    if (key < 0 || key >= kKeyRecordCount) {
        return;
    }
    label.key = key;
    if (label.kind == StepKind::ClearLayer) {
        label.layer = app.selection.currentLayer;
    }
    app.Edit(std::move(label),
             [&](KeyConfig& config) { operation(config, key, app.profile.layerCount, app.selection.currentLayer); });
    dialog.refreshKey(key);
}

} // namespace

void InstallKeyContextMenu(CTallowKitDlg& dialog) {
    dialog.OnMessage(UM_KEY_RBUTTONUP, [&dialog](std::intptr_t id, std::intptr_t lParam) {
        ShowMenu(dialog, static_cast<int>(id), lParam);
    });
    CommandTable& commands = dialog.Commands();
    commands.Set(res::commands::kClearSelected, [&dialog] {
        OnCurrentKey(dialog, StepLabel::Of(StepKind::ClearLayer),
                     [](KeyConfig& config, int key, int, int layer) { config.ClearKeyLayer(key, layer); });
    });
    commands.Set(res::commands::kClearAll, [&dialog] {
        OnCurrentKey(dialog, StepLabel::Of(StepKind::ClearKey),
                     [](KeyConfig& config, int key, int layers, int) { config.ClearKey(key, layers); });
    });
    // Only the model's layers can be chosen (Quill: four).
    for (int n = 1; n <= dialog.App().profile.layerCount; ++n) {
        commands.Set(res::commands::kFirstLayerKey - 1 + n, [&dialog, n] {
            OnCurrentKey(dialog, StepLabel::Of(StepKind::LayerKey, -1, n),
                         [n](KeyConfig& config, int key, int layers, int) { config.SetLayerKey(key, n, layers); });
        });
    }
}

} // namespace kit
