#pragma once
// The commands that work on files only: convert, pack, unpack, show and check.
#include "CommandRegistry.h"

namespace kit::ctl {

void RegisterFileCommands(CommandRegistry& registry);

} // namespace kit::ctl
