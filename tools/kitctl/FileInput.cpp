/*
 * Reads whole files up to a size limit and lays configuration text over a model's start-up state.
 * A failed read is turned into one sentence giving the reason and thrown as ToolError, so callers
 * receive either the complete bytes or an exception.
 */
#include "FileInput.h"

#include "ToolError.h"

#include "file/InputFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace kit::ctl {

namespace {

[[noreturn]] void CannotRead(const std::string& path, const std::string& reason) {
    throw ToolError("cannot read " + Quoted(path) + ": " + reason);
}

// What a path names when it is not a regular file, for the message that refuses it.
std::string KindOf(mode_t type) {
    if (S_ISFIFO(type))
        return "a FIFO";
    if (S_ISCHR(type) || S_ISBLK(type))
        return "a device";
    if (S_ISSOCK(type))
        return "a socket";
    return "not a regular file";
}

std::string WhyNot(const InputFile& file) {
    switch (file.failure) {
    case InputFileFailure::CannotOpen:
    case InputFileFailure::CannotRead:
        return std::strerror(file.error);
    case InputFileFailure::NotRegularFile:
        // A directory gets the system's own wording, because KindOf has no case for it.
        if (S_ISDIR(file.type))
            return std::strerror(EISDIR);
        return "it is " + KindOf(file.type) + ", not a regular file";
    case InputFileFailure::TooLarge:
        // The integer division drops any remainder, so the message is exact only while the limit
        // is a whole number of MiB.
        return "file is larger than " + std::to_string(kMaxInputFileBytes / (1024 * 1024)) + " MiB";
    case InputFileFailure::None:
        break;
    }
    return {};
}

} // namespace

std::string ReadFileBytes(const std::string& path) {
    InputFile file = ReadInputFile(path, kMaxInputFileBytes);
    if (!file.Ok())
        CannotRead(path, WhyNot(file));
    // A member of a local is not moved implicitly on return; without std::move the whole buffer
    // would be copied.
    return std::move(file.bytes);
}

std::unique_ptr<LoadedConfig> StartUpConfig(const ModelProfile& profile) {
    auto loaded = std::make_unique<LoadedConfig>();
    loaded->config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    return loaded;
}

std::unique_ptr<LoadedConfig> LoadConfigFile(const std::string& path, const ModelProfile& profile,
                                             const ParseIssueSink& onIssue) {
    const std::string bytes = ReadFileBytes(path);
    auto loaded = StartUpConfig(profile);
    // Parsing changes the start-up configuration in place, so values the text does not set keep
    // their defaults.
    ParseConfigText(TextUpToNull(bytes), profile, loaded->config, {}, onIssue);
    return loaded;
}

} // namespace kit::ctl
