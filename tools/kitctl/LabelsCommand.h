#pragma once
#include "CommandRegistry.h"

namespace kit::ctl {

// labels: lists a configuration's keys with their labels and writes a starting labels file.
void RegisterLabelsCommand(CommandRegistry& registry);

} // namespace kit::ctl
