#pragma once
#include "CommandRegistry.h"

namespace kit::ctl {

// restore: lists the configurations kept of a keyboard, and writes one of them back into it.
void RegisterRestoreCommand(CommandRegistry& registry);

} // namespace kit::ctl
