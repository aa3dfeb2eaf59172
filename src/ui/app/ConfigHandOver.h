#pragma once
// Hands the configuration over to the new instance that a language switch starts, so that the
// switch loses no unsaved work: the old instance writes it in the configuration text format to
// a new private file (mode 0600, in the user's runtime folder), names the file to the new
// instance in its environment, and the new instance reads the file once and deletes it.
#include "file/ConfigText.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <QString>

namespace kit {

// The environment variable that names the file to the new instance.
inline constexpr char kHandOverVariable[] = "KIT_HANDOVER_FILE";

// Writes config to a new private file; returns its path, or an empty string when no file
// could be written (the switch then goes ahead as before, without the hand-over).
QString WriteHandOver(const KeyConfig& config, const ModelProfile& profile);

// Reads a file that WriteHandOver made into config and deletes it. Anything else (no path, a
// missing file, one outside the hand-over folder, a link, one another user owns or others may
// read, an oversized one) is neither read nor deleted, and config is left as it is. Returns
// whether config was read from the file.
bool TakeHandOver(const QString& path, const ModelProfile& profile, KeyConfig& config,
                  const KeyLoadedCallback& onKeyLoaded = {});

// The file named by kHandOverVariable, which is then removed from this process's environment
// so that programs started from here do not see it; empty when there is none.
QString TakeHandOverPathFromEnvironment();

} // namespace kit
