#pragma once
#include "CommandRegistry.h"

namespace kit::ctl {

// legend: prints a configuration's key captions on a sheet for the keycaps' paper inserts.
void RegisterLegendCommand(CommandRegistry& registry);

} // namespace kit::ctl
