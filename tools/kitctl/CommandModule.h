#pragma once
// The commands that need Qt do their work in modules that kitctl opens only when one of them
// runs, so that the file commands start like a small native tool and load no Qt at all:
// "keyboard" (devices, read, write, diff's "@": the device library, QtCore, hidapi) and "legend"
// (QtGui, QtSvg). The modules' entry points are in ModuleEntries.h.
#include "ToolContext.h"

namespace kit::ctl {

enum class CommandModule { Keyboard, Legend };

// Opens the module (once; it stays open) from kitctl's own install-relative folder, never from
// a search path, and runs its entry point with the command's options. The entry's ToolError
// passes through as it is; a module that cannot be opened is a ToolError too.
int RunInModule(CommandModule module, const char* entry, const ToolContext& context, const void* options);

} // namespace kit::ctl
