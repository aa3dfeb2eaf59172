#include "LegendCommand.h"

#include "LegendOptions.h"
#include "ToolError.h"

#include "print/LegendSheetSize.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

namespace kit::ctl {
namespace {

// "Brindle 16.8, Sorrel 16.5, ...": each model's largest cell, for the help.
std::string LargestCells() {
    std::string text;
    for (const Model model : kAllModels) {
        const ModelProfile& profile = ProfileFor(model);
        text += (text.empty() ? "" : ", ") + std::string(profile.modelName) + " " +
                print::MillimetreText(print::MaxCellMm(profile));
    }
    return text;
}

// The shortest text that reads back as exactly this number.
std::string ExactText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The program that draws the sheets sits beside kitctl's own file, in the build tree as when
// installed: never found on a search path, so that neither PATH nor the current folder can put
// another program in its place.
std::filesystem::path LegendProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ToolError("cannot find kitctl's own file: " + error.message());
    }
    return self.parent_path() / "kitctl-legend";
}

// Replaces kitctl by kitctl-legend with the parsed options spelt out (no shell): its exit code
// and messages are the command's. Returns only by throwing, when the program cannot be run.
int RunLegendProgram(const ToolContext& context, const LegendOptions& options) {
    const std::filesystem::path program = LegendProgram();
    std::vector<std::string> args{program.string(), "--model", context.modelName};
    if (options.allLayers) {
        args.push_back("--all-layers");
    } else {
        args.insert(args.end(), {"--layer", std::to_string(options.layer)});
    }
    if (options.labels.none) {
        args.push_back("--no-labels");
    } else if (!options.labels.path.empty()) {
        args.insert(args.end(), {"--labels", options.labels.path});
    }
    args.insert(args.end(), {"--cell-mm", ExactText(options.cellMm), "--language", options.language, "--",
                             options.input, options.output});
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    ::execv(program.c_str(), argv.data());
    throw ToolError("cannot run " + Quoted(program.string()) + ": " + std::strerror(errno) +
                    " (is kitctl installed whole?)");
}

} // namespace

void RegisterLegendCommand(CommandRegistry& registry) {
    auto options = std::make_shared<LegendOptions>();
    CLI::App& command = registry.Add(
        "legend",
        "Print the keyboard with every key's caption, the key-lock positions, the layer's name and cut marks, "
        "for the paper inserts of relegendable keycaps: PDF, SVG or PNG by OUT's extension, on A4. A key with a "
        "label in the labels file (IN's name with .labels, or --labels) shows the label instead",
        [options](const ToolContext& context) { return RunLegendProgram(context, *options); });
    command.add_option("IN", options->input, "configuration file to read (.dat)")->required();
    command
        .add_option("OUT", options->output,
                    "sheet to write: .pdf (a page per layer), .svg or .png (with --all-layers, one file per "
                    "layer: OUT-layerN.svg)")
        ->required();
    CLI::Option* layer =
        command.add_option("--layer", options->layer, "layer to print, 1 to the model's count")->default_val(1);
    command.add_flag("--all-layers", options->allLayers, "print every layer of the model")->excludes(layer);
    command
        .add_option("--cell-mm", options->cellMm,
                    "size of a key's cell in millimetres, from " + print::MillimetreText(print::kMinCellMm) +
                        " up to the largest whose sheet fits on an A4 page: " + LargestCells())
        ->default_val(print::kDefaultCellMm);
    command.add_option("--language", options->language, "key and layer names: en or zh")
        ->default_val("en")
        ->check(CLI::IsMember({"en", "zh"}));
    CLI::Option* labels = command.add_option("--labels", options->labels.path,
                                             "labels file to print in place of the key names (default: IN's name "
                                             "with .labels, when that file exists; see 'kitctl labels')");
    command.add_flag("--no-labels", options->labels.none, "print the key names, even beside a labels file")
        ->excludes(labels);
}

} // namespace kit::ctl
