#pragma once
// The controls a dialog template may name, each kind with the widget that stands for it; every
// dialog creates its template's controls through this table.
#include "ui/platform/ControlFactory.h"

namespace kit {

const ControlFactoryTable& TemplateControls();

} // namespace kit
