#pragma once
// What write keeps of the keyboards' configurations: a backup read before the write (--backup),
// and the history in the user's state folder (file/KeptConfigStore.h) that the windows keep too,
// so that a configuration any of them put on a keyboard can be found again (restore).
#include "KeyboardAccess.h"
#include "ToolContext.h"

#include "model/KeyConfig.h"

#include <string>
#include <vector>

namespace kit::ctl {

// Reads every keyboard and saves its configuration, all before any is written: to path for one
// keyboard; for several (intoFolder) into the folder path, made when missing, one file per
// keyboard named after its identity ("serial-TILL0001.dat"). Each read is kept in the history
// as well. Throws ToolError when any keyboard cannot be read or its backup cannot be saved
// whole; the keyboards are then left as they are.
void SaveBackups(std::vector<Keyboard>& keyboards, const std::string& path, bool intoFolder,
                 const ToolContext& context);

// Keeps config in the history of the keyboard with this identity, named fileName in its header,
// put there by what ("write", "read", "restore"). A failure is a note on stderr: the keyboard
// holds the configuration all the same.
void KeepInHistory(const std::string& identity, const KeyConfig& config, const std::string& fileName,
                   const std::string& what, const ToolContext& context);

} // namespace kit::ctl
