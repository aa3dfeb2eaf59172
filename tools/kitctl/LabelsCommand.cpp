/*
 * Lists what each key of a configuration sends beside its label, or, with --write, makes a
 * starting labels file from the same data. Parsing fills a LabelsOptions that the registered
 * command shares, and RunLabels then loads the configuration and its labels before it prints or
 * writes. The listing goes to standard output, notes about a written file to stderr.
 */
#include "LabelsCommand.h"

#include "ExitCodes.h"
#include "FileInput.h"
#include "LabelsInput.h"
#include "LabelsText.h"
#include "OutputFile.h"
#include "ToolError.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace kit::ctl {
namespace {

struct LabelsOptions {
    std::string input;
    LabelsChoice labels;
    // Empty means list; otherwise the file to write, or - for standard output.
    std::string write;
    bool force = false;
};

// A labels file is the shop's own work: replacing one (and its comments) takes --force.
void RefuseToReplace(const std::string& path) {
    std::error_code error;
    // The error code keeps a failed lookup from throwing: it counts as no file, and the write
    // itself then reports any trouble. Only regular files are refused, so a device can be written
    // to without --force.
    if (path != kStandardOutputName && std::filesystem::is_regular_file(path, error)) {
        throw ToolError(Quoted(path) + " exists: --force replaces it (its own labels are kept, its comments are not)");
    }
}

std::string ListingHeading(const LabelsOptions& options, const std::optional<LoadedLabels>& labels) {
    if (labels) {
        return "Labels from " + Quoted(labels->path) + ":";
    }
    // Without labels there are two reasons left, switched off or no file beside IN: a file named
    // with --labels that cannot be read has already thrown in LoadLabels.
    if (options.labels.none) {
        return "No labels (--no-labels): every key prints its names.";
    }
    return "No labels file: " + Quoted(LabelsFileBeside(options.input)) + " is not there; every key prints its names.";
}

int RunLabels(const LabelsOptions& options, const ToolContext& context) {
    // Checked before anything is loaded, so that a refusal comes first and leaves the file as it
    // was.
    if (!options.write.empty() && !options.force) {
        RefuseToReplace(options.write);
    }
    const auto loaded = LoadConfigFile(options.input, context.profile);
    // Read in full before the write below, which is why --write with --force onto the very file
    // these came from still keeps its labels.
    const std::optional<LoadedLabels> labels = LoadLabels(options.labels, options.input, context.profile);
    // Points into labels, which must stay in scope until the text is formatted; null stands for no
    // labels.
    const KeyLabels* found = labels ? &labels->labels : nullptr;
    if (options.write.empty()) {
        std::cout << ListingHeading(options, labels) << '\n'
                  << FormatLabelsListing(loaded->config, context.profile, found);
        return kExitOk;
    }
    const std::string name = std::filesystem::path(options.input).filename().string();
    WriteOutputFile(options.write, FormatStartingLabels(loaded->config, context.profile, found, name));
    // With the labels themselves on standard output there is no file to name.
    if (options.write != kStandardOutputName) {
        std::cerr << "kitctl: written " << MessageFileName(options.write) << '\n';
    }
    return kExitOk;
}

} // namespace

void RegisterLabelsCommand(CommandRegistry& registry) {
    // Shared with the lambda, since parsing fills the fields and the command runs only after this
    // function has returned.
    auto options = std::make_shared<LabelsOptions>();
    CLI::App& command = registry.Add(
        "labels",
        "List every key and layer that sends something or has a label, with its label (from the labels file "
        "that legend prints) and what it sends; with --write, write a starting labels file from the key names",
        [options](const ToolContext& context) { return RunLabels(*options, context); });
    command.add_option("IN", options->input, "configuration file to read (.dat)")->required();
    CLI::Option* labels = command.add_option("--labels", options->labels.path,
                                             "labels file to read (default: IN's name with .labels, when it exists)");
    // The two exclude each other on the command line, so LabelsChoice never holds both a path and
    // none.
    command.add_flag("--no-labels", options->labels.none, "read no labels file: every key gets its names")
        ->excludes(labels);
    command.add_option("--write", options->write,
                       "write a labels file: the labels already given, the key names for the rest; - for "
                       "standard output");
    command.add_flag("--force", options->force, "let --write replace an existing file");
}

} // namespace kit::ctl
