#pragma once
// Finding and reading the labels file of a configuration, for legend and labels.
#include "file/KeyLabels.h"
#include "model/ModelProfile.h"

#include <optional>
#include <string>

namespace kit::ctl {

// Which labels file a command uses: --labels names one, --no-labels none; without either, the
// file beside the configuration ("till.labels" beside "till.dat") when there is one.
struct LabelsChoice {
    std::string path;  // --labels
    bool none = false; // --no-labels
};

struct LoadedLabels {
    std::string path;
    KeyLabels labels;
};

// The labels to use for the configuration at configPath; nothing when none are to be used or
// there is no file beside it. Every line the reader skips or changes is reported on stderr as
// "kitctl: PATH:line:column: reason". Throws ToolError when a file named or found cannot be read.
std::optional<LoadedLabels> LoadLabels(const LabelsChoice& choice, const std::string& configPath,
                                       const ModelProfile& profile);

} // namespace kit::ctl
