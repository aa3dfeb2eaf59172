#pragma once
// The button kinds of a dialog template: "button" (push button), "default" (the default push
// button, pressed by Enter), "check" (check box that toggles itself) and "radio" (radio
// button; those on one surface are one exclusive choice). A click runs the dialog's command
// of the control's ID, as a button's click notification would.
#include "ui/platform/DialogTemplate.h"

#include <functional>

class QWidget;

namespace kit {

// The button for `control`, or nullptr when its kind is not a button kind.
QWidget* CreateButtonControl(const DialogControl& control, QWidget* surface, const std::function<void(int)>& onClick);

} // namespace kit
