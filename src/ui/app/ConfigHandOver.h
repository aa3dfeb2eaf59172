#pragma once
// Hands the configuration over to the new instance that a language switch starts, so that the
// switch loses no unsaved work: the old instance writes it in the configuration text format to
// a new private file (mode 0600, in the user's runtime folder), names the file to the new
// instance in its environment, and the new instance reads the file once and deletes it. A
// hand-over that no instance can take is never deleted: it is moved into the model's
// configuration folder (ConfigFolder), where Open then starts and lists it among the ".dat"
// files, so that the work can still be opened from there.
#include "file/ConfigText.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <QString>

namespace kit {

// The environment variable that names the file to the new instance.
inline constexpr char kHandOverVariable[] = "KIT_HANDOVER_FILE";

// Writes config to a new private file; returns its path, or an empty string when no file
// could be written (a full runtime folder): the switch must then not go ahead.
QString WriteHandOver(const KeyConfig& config, const ModelProfile& profile);

// What became of a hand-over file.
struct HandOverResult {
    bool taken = false; // config was read from it, and the file deleted
    QString keptPath;   // a hand-over that could not be read, kept for the user here; empty otherwise
};

// Reads a file that WriteHandOver made into config and deletes it. A file of this program's
// hand-overs that does not read whole (cut short, damaged) leaves config as it is and is kept
// (KeepHandOver). Anything else (no path, a missing file, one outside the hand-over folder, a
// link, one another user owns or others may read, an oversized one) is neither read nor
// touched, and config is left as it is.
HandOverResult TakeHandOver(const QString& path, const ModelProfile& profile, KeyConfig& config,
                            const KeyLoadedCallback& onKeyLoaded = {});

// Moves the hand-over file at path, which no instance took, into ConfigFolder (made if missing)
// under a new name ("<program>-unsaved-XXXXXX.dat", mode 0600); returns where it is now: the new path,
// or path itself when it could not be moved. Empty when path is no hand-over of this program or
// there is no file to keep.
QString KeepHandOver(const QString& path, const ModelProfile& profile);

// The file named by kHandOverVariable, which is then removed from this process's environment
// so that programs started from here do not see it; empty when there is none.
QString TakeHandOverPathFromEnvironment();

} // namespace kit
