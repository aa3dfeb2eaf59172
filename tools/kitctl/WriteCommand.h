#pragma once
#include "CommandRegistry.h"

namespace kit::ctl {

// write: one configuration file into one keyboard, several (--device, repeated) or all (--all).
void RegisterWriteCommand(CommandRegistry& registry);

} // namespace kit::ctl
