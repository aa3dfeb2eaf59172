#pragma once
// The work of the commands that reach a keyboard (devices, read, write, diff's "@"), each run on
// the calling thread to its end through the device library. Each returns the exit code and
// throws ToolError for a failure.
#include "KeyboardOptions.h"
#include "ToolContext.h"

#include "model/KeyConfig.h"

#include <string>

namespace kit::ctl {

int ListDevices(const ToolContext& context, const DevicesOptions& options);
int ReadIntoFile(const ToolContext& context, const ReadOptions& options);
// Writes every keyboard the options name at once (WriteWork.cpp).
int RunWrite(const ToolContext& context, const WriteOptions& options);
// One side of diff: the configuration of the keyboard with this selector (empty: the one attached).
KeyConfig ReadKeyboardSource(const ToolContext& context, const std::string& selector);

} // namespace kit::ctl
