#pragma once
// The self-acting button kinds of a dialog template: "check" (a check box that toggles itself
// when clicked), "autoradio" (a radio button that a click chooses; those on one surface are one
// exclusive choice) and "default" (the default push button, pressed also by Enter). A click
// runs the dialog's command of the control's ID, as a button's click notification would.
// The other kinds are made by the control table (ui/controls/TemplateControls.cpp).
#include "ui/platform/DialogTemplate.h"

#include <functional>

class QWidget;

namespace kit {

// The button for `control`, or nullptr when its kind is not one of these.
QWidget* CreateButtonControl(const DialogControl& control, QWidget* surface, const std::function<void(int)>& onClick);

} // namespace kit
