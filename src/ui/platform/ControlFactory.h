#pragma once
// How a dialog template's controls are made: one factory for each kind of control. The table
// comes from the layer that owns the controls (ui/controls/TemplateControls.h), so that this
// layer, which the controls are built on, knows none of them.
#include "ui/platform/DialogTemplate.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace kit {

// Runs the dialog's command of a control's ID, as a button's click notification would.
using CommandSink = std::function<void(int id)>;

// Makes the widget for one template control on `surface`.
using ControlFactory =
    std::function<QWidget*(const DialogControl& control, QWidget* surface, const CommandSink& onCommand)>;

// Control kind ("edit", "picture", ...) to its factory; a kind missing from it is skipped.
using ControlFactoryTable = QHash<QString, ControlFactory>;

} // namespace kit
