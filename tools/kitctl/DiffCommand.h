#pragma once
#include "CommandRegistry.h"

namespace kit::ctl {

// diff: compares two configurations, each a file or an attached keyboard ("@", "@SELECTOR").
void RegisterDiffCommand(CommandRegistry& registry);

} // namespace kit::ctl
