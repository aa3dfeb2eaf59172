/*
 * Declares the legend command's arguments and passes the parsed values to the legend module, which
 * does the drawing. The module's entry is found by name and takes the options as an untyped
 * pointer, so both sides must use the same LegendOptions. Limits that depend on the chosen model,
 * for the layer and the cell size, are checked there.
 */
#include "LegendCommand.h"

#include "CommandModule.h"
#include "LegendOptions.h"

#include "print/LegendSheetSize.h"

#include <memory>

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

} // namespace

void RegisterLegendCommand(CommandRegistry& registry) {
    auto options = std::make_shared<LegendOptions>();
    CLI::App& command = registry.Add(
        "legend",
        "Print the keyboard with every key's caption, the key-lock positions, the layer's name and cut marks, "
        "for the paper inserts of relegendable keycaps: PDF, SVG or PNG by OUT's extension, on A4",
        [options](const ToolContext& context) {
            // The raw pointer stays valid during the call because the callback holds its own share
            // of the options.
            return RunInModule(CommandModule::Legend, "kitctl_legend", context, options.get());
        });
    command.add_option("IN", options->input, "configuration file to read (.dat)")->required();
    command
        .add_option("OUT", options->output,
                    "sheet to write: .pdf (a page per layer), .svg or .png (with --all-layers, one file per "
                    "layer: OUT-layerN.svg)")
        ->required();
    // Kept so that --all-layers can exclude it; the default does not count as given, so
    // --all-layers works alone. Layers count from 1 here, and the module subtracts one: --layer 1
    // is index 0.
    CLI::Option* layer =
        command.add_option("--layer", options->layer, "layer to print, 1 to the model's count")->default_val(1);
    command.add_flag("--all-layers", options->allLayers, "print every layer of the model")->excludes(layer);
    command
        .add_option("--cell-mm", options->cellMm,
                    "size of a key's cell in millimetres, from " + print::MillimetreText(print::kMinCellMm) +
                        " up to the largest whose sheet fits on an A4 page: " + LargestCells())
        ->default_val(print::kDefaultCellMm);
    // The module treats any value but zh as English, so a further language has to be added there
    // as well as to this check.
    command.add_option("--language", options->language, "key and layer names: en or zh")
        ->default_val("en")
        ->check(CLI::IsMember({"en", "zh"}));
}

} // namespace kit::ctl
