#pragma once
// The commands that reach a keyboard (real or emulated by kitemu): devices, write and read.
#include "CommandRegistry.h"

namespace kit::ctl {

void RegisterKeyboardCommands(CommandRegistry& registry);

} // namespace kit::ctl
