/*
 * Reads keyboards, saves their configurations as files and keeps a further copy in a history filed
 * by keyboard identity. SaveBackups is strict: a failed read or file write throws with "nothing
 * was written" added, which holds only if it runs before the keyboards are written. KeepInHistory
 * is lenient: a failure becomes a warning on stderr and the caller carries on.
 */
#include "KeptConfigs.h"

#include "FileInput.h"
#include "OutputFile.h"
#include "ToolError.h"

#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "file/KeptConfigStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace kit::ctl {
namespace {

std::string FileBytes(const KeyConfig& config, const ModelProfile& profile, const std::string& fileName) {
    return ConfigFileBytes(FormatConfigText(config, profile, fileName));
}

void MakeBackupFolder(const std::string& folder) {
    // Only the last folder of the path is created: for a/b, a missing a is an error. A folder that
    // already exists is fine.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        throw ToolError("cannot create the backup folder " + Quoted(folder) + ": " + std::strerror(errno) +
                        "; nothing was written");
    }
    struct stat info {};
    // EEXIST is also reported when a plain file has that name, so the type is checked; stat
    // follows links, so a link to a folder passes.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw ToolError("the backup folder " + Quoted(folder) + " is not a folder; nothing was written");
    }
}

} // namespace

// Without intoFolder, path is the one target file, so pass a single keyboard; several would all be
// saved under the same name.
void SaveBackups(std::vector<Keyboard>& keyboards, const std::string& path, bool intoFolder,
                 const ToolContext& context) {
    if (intoFolder) {
        MakeBackupFolder(path);
    }
    for (Keyboard& keyboard : keyboards) {
        DeviceImage image;
        try {
            image = ReadKeyboard(keyboard, context.profile, "the backup read");
        } catch (const ToolError& error) {
            // The exit code is carried over so that rewording the message does not change what
            // scripts see.
            throw ToolError(std::string(error.what()) + "; nothing was written", error.ExitCode());
        }
        const auto loaded = StartUpConfig(context.profile);
        UnpackDeviceImage(image, context.profile, loaded->config);
        // This comes after the read because a keyboard left to the library has its selector only
        // once a transfer has opened it.
        const std::string identity = IdentityOf(keyboard.link->Devices(), keyboard.selector);
        const std::string target = intoFolder ? path + "/" + IdentityFileName(identity) + ".dat" : path;
        const std::string fileName = std::filesystem::path(target).filename().string();
        try {
            WriteOutputFile(target, FileBytes(loaded->config, context.profile, fileName));
        } catch (const ToolError& error) {
            throw ToolError(std::string(error.what()) + "; nothing was written", error.ExitCode());
        }
        KeepInHistory(identity, loaded->config, fileName, "read", context);
    }
}

void KeepInHistory(const std::string& identity, const KeyConfig& config, const std::string& fileName,
                   const std::string& what, const ToolContext& context) {
    std::string error;
    if (!KeptConfigStore(KeptConfigStore::DefaultRoot())
             .Keep(context.profile, identity, FileBytes(config, context.profile, fileName), what, error)) {
        std::cerr << "kitctl: could not keep the configuration of " << MessageFileName(identity) << ": "
                  << MessageFileName(error) << '\n';
    }
}

} // namespace kit::ctl
