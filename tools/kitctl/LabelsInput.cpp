#include "LabelsInput.h"

#include "FileInput.h"

#include "file/FileNameText.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace kit::ctl {

std::optional<LoadedLabels> LoadLabels(const LabelsChoice& choice, const std::string& configPath,
                                       const ModelProfile& profile) {
    if (choice.none) {
        return std::nullopt;
    }
    const bool named = !choice.path.empty();
    const std::string path = named ? choice.path : LabelsFileBeside(configPath);
    std::error_code error;
    // Only a file beside that is not there at all means "no labels": any other kind of file by
    // that name is read, and refused as an input is, so that a broken labels file is never
    // passed over in silence.
    if (!named && !std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return std::nullopt;
    }
    const std::string text = ReadFileBytes(path);
    const std::string shownPath = MessageFileName(path);
    LoadedLabels loaded{path, ReadKeyLabels(text, profile, [&](const ParseIssue& issue) {
                            std::cerr << "kitctl: " << shownPath << ':' << issue.line << ':' << issue.column << ": "
                                      << MessageFileName(issue.reason) << '\n';
                        })};
    return loaded;
}

} // namespace kit::ctl
