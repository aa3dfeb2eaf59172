/*
 * Connects the application's undo history to the main window. Menu items and shortcuts dispatch
 * the same command ids, whose handlers call Undo or Redo on the application and redraw the keys
 * these return. Separately, a history listener rewrites the Undo and Redo items, so their text
 * follows steps made elsewhere too. StepName turns a step label into words by filling place texts
 * into step texts, all taken from the string resources.
 */
#include "ui/main/HistoryCommands.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/UiResources.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include <vector>

namespace kit {
namespace {

QString Text(int id) {
    return UiResources::String(id);
}

// Where a key step acted, read as the key's accessible name reads it: "key 12" or
// "key-lock position 2", with the layer when the step acted on one layer.
QString KeyPlace(int key, int layer) {
    // Lock positions are stored after the ordinary keys and counted from 1 again: record 11 reads
    // as 12, and record kFirstLockRecord + 1 as position 2.
    const bool lock = key >= kFirstLockRecord;
    const QString number = QString::number(lock ? key - kFirstLockRecord + 1 : key + 1);
    // A negative layer means the step has no layer to name. Otherwise the layer counts from 0, so
    // 1 is shown as 2.
    if (layer < 0) {
        return Text(lock ? res::strings::kLockPlaceInStep : res::strings::kKeyPlaceInStep).arg(number);
    }
    return Text(lock ? res::strings::kLockOnLayerPlace : res::strings::kKeyOnLayerPlace)
        .arg(number, QString::number(layer + 1));
}

// A card side, named as the card setting's box reads out: "Track 2 suffix", "第二轨后缀".
QString CardSidePlace(int track, int side) {
    // Side 0 is the prefix and any other value the suffix. The track counts from 0 and is an
    // offset into consecutive string ids.
    return Text(side == 0 ? res::strings::kPrefixBoxName : res::strings::kSuffixBoxName)
        .arg(Text(res::strings::kFirstTrackNameInStep + track));
}

// The item's text: the step's name, or the plain text from the menu template when there is
// none; the label after the tab stays.
void ShowItem(QAction& item, const StepLabel* step, int namedText) {
    // The template's text is kept on the action at the first call, because setText below
    // overwrites it. Without the copy, a later call would take an old step's name for the plain
    // text.
    if (!item.property("plainText").isValid()) {
        item.setProperty("plainText", item.text());
    }
    const QString plain = item.property("plainText").toString();
    // For "Undo\tCtrl+Z" the tab is at 4, so the label is "\tCtrl+Z" and is put back behind the
    // step's name. An item without a tab gets an empty label.
    const qsizetype tab = plain.indexOf(u'\t');
    const QString label = tab < 0 ? QString() : plain.mid(tab);
    item.setText(step == nullptr ? plain : Text(namedText).arg(StepName(*step)) + label);
    item.setEnabled(step != nullptr);
}

void ShowItems(const QList<QAction*>& actions, const CTallowKitApp& app) {
    for (QAction* action : actions) {
        // An action that opens a sub-menu is only descended into; items with other commands are
        // left as they are.
        if (action->menu() != nullptr) {
            ShowItems(action->menu()->actions(), app);
        } else if (MenuResource::CommandOf(action) == res::commands::kUndo) {
            ShowItem(*action, app.History().UndoLabel(), res::strings::kUndoStep);
        } else if (MenuResource::CommandOf(action) == res::commands::kRedo) {
            ShowItem(*action, app.History().RedoLabel(), res::strings::kRedoStep);
        }
    }
}

// The keys the step changed show what they hold now, and so does the content box when the
// pointer is over one of them.
void ShowChangedKeys(CTallowKitDlg& dialog, const std::vector<int>& keys) {
    for (const int key : keys) {
        dialog.refreshKey(key);
        // The content box is filled when the pointer enters a key, so it would keep the old text
        // while the pointer rests there. HoveredKey is -1 when there is no such key, which matches
        // no key index.
        if (key == dialog.HoveredKey()) {
            dialog.ShowKeyContent(key);
        }
    }
}

// The shortcut is a child of the dialog and is deleted with it. Dispatching the command id keeps
// one handler for both menu and keyboard.
void AddShortcut(CTallowKitDlg& dialog, const QKeySequence& keys, int command) {
    auto* shortcut = new QShortcut(keys, &dialog);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &dialog,
                     [&dialog, command] { dialog.Commands().Dispatch(command); });
}

} // namespace

QString StepName(const StepLabel& label) {
    switch (label.kind) {
    case StepKind::KeySequence:
        return Text(res::strings::kKeySetStep).arg(KeyPlace(label.key, label.layer));
    case StepKind::ClearLayer:
        return Text(res::strings::kClearLayerStep).arg(KeyPlace(label.key, label.layer));
    case StepKind::ClearKey:
        // Clearing a key covers all its layers, so -1 leaves the layer out of the place.
        return Text(res::strings::kClearKeyStep).arg(KeyPlace(label.key, -1));
    case StepKind::LayerKey:
        // Here the label's layer counts from 1 and names the layer key's caption, not where the
        // step acted: 3 picks kFirstLayerKeyCaption + 2. The place therefore gets -1.
        return Text(res::strings::kLayerKeyStep)
            .arg(Text(res::strings::kFirstLayerKeyCaption - 1 + label.layer), KeyPlace(label.key, -1));
    case StepKind::CardSequence:
        // Shares its text with KeySequence; only the place differs, a card side instead of a key.
        return Text(res::strings::kKeySetStep).arg(CardSidePlace(label.track, label.side));
    case StepKind::CardSetting:
        return Text(res::strings::kCardSettingStep);
    case StepKind::KeyProperty:
        return Text(res::strings::kKeyPropertyStep);
    case StepKind::NewConfig:
        return Text(res::strings::kNewStep);
    case StepKind::OpenConfig:
        // fromStdString reads UTF-8, matching the toStdString with which LoadConfigFile fills the
        // label.
        return Text(res::strings::kOpenStep).arg(QString::fromStdString(label.fileName));
    case StepKind::ClearAllSetting:
        return Text(res::strings::kClearAllSettingStep);
    case StepKind::ReadKeyboard:
        return Text(res::strings::kReadKeyboardStep);
    }
    // A kind without a case above gets an empty name.
    return {};
}

void ShowHistoryItems(const QWidget& menu, const CTallowKitApp& app) {
    ShowItems(menu.actions(), app);
}

void InstallHistoryCommands(CTallowKitDlg& dialog) {
    dialog.Commands().Set(res::commands::kUndo, [&dialog] { ShowChangedKeys(dialog, dialog.App().Undo()); });
    dialog.Commands().Set(res::commands::kRedo, [&dialog] { ShowChangedKeys(dialog, dialog.App().Redo()); });
    AddShortcut(dialog, QKeySequence(Qt::CTRL | Qt::Key_Z), res::commands::kUndo);
    AddShortcut(dialog, QKeySequence(Qt::CTRL | Qt::Key_Y), res::commands::kRedo);
    AddShortcut(dialog, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), res::commands::kRedo);

    // The listener is held by the application, which the dialog refers to and which can outlive
    // it. The QPointer becomes null when the window is destroyed, and the listener then does
    // nothing.
    const QPointer<CTallowKitDlg> window(&dialog);
    dialog.App().SetHistoryListener([window] {
        if (window != nullptr && window->MenuBar() != nullptr) {
            ShowHistoryItems(*window->MenuBar(), window->App());
        }
    });
    // Gives the items their first state now, without waiting for the history to call the listener.
    if (dialog.MenuBar() != nullptr) {
        ShowHistoryItems(*dialog.MenuBar(), dialog.App());
    }
}

} // namespace kit
