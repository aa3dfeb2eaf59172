#pragma once
// The entry points of kitctl's command modules (CommandModule.h), found by name with dlsym:
// each takes the parsed command's context and its options struct, returns the exit code and
// throws ToolError for a failure, as a command run in kitctl itself does.
#include "ToolContext.h"

#define KITCTL_MODULE_ENTRY extern "C" __attribute__((visibility("default"))) int

namespace kit::ctl {

using ModuleEntry = int (*)(const ToolContext& context, const void* options);

} // namespace kit::ctl

// Module "keyboard".
KITCTL_MODULE_ENTRY kitctl_devices(const kit::ctl::ToolContext& context, const void* options);     // DevicesOptions
KITCTL_MODULE_ENTRY kitctl_read(const kit::ctl::ToolContext& context, const void* options);        // ReadOptions
KITCTL_MODULE_ENTRY kitctl_write(const kit::ctl::ToolContext& context, const void* options);       // WriteOptions
KITCTL_MODULE_ENTRY kitctl_read_source(const kit::ctl::ToolContext& context, const void* options); // KeyboardSource

// Module "legend".
KITCTL_MODULE_ENTRY kitctl_legend(const kit::ctl::ToolContext& context, const void* options); // LegendOptions
