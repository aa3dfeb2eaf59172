#include "LegendCommand.h"

#include "ExitCodes.h"
#include "FileInput.h"
#include "OutputFile.h"
#include "ToolError.h"

#include "file/FileNameText.h"
#include "print/LegendLayout.h"
#include "print/LegendWriter.h"

#include <QGuiApplication>

#include <filesystem>
#include <iostream>
#include <memory>

namespace kit::ctl {
namespace {

struct LegendOptions {
    std::string input;
    std::string output;
    int layer = 1;
    bool allLayers = false;
    double cellMm = print::kDefaultCellMm;
    std::string language = "en";
};

// Qt's own notes (such as a missing XDG_RUNTIME_DIR, which painting never uses) are not for
// kitctl's user; its errors still are.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "kitctl: " << message.toStdString() << '\n';
    }
}

// Fonts and painting need a GUI application object, never a display: it always runs offscreen.
class OffscreenGuiScope {
public:
    OffscreenGuiScope() {
        if (QCoreApplication::instance() == nullptr) {
            previous_ = qInstallMessageHandler(QuietQtNotes);
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
    }
    ~OffscreenGuiScope() {
        if (app_) {
            app_.reset();
            qInstallMessageHandler(previous_);
        }
    }
    OffscreenGuiScope(const OffscreenGuiScope&) = delete;
    OffscreenGuiScope& operator=(const OffscreenGuiScope&) = delete;

private:
    int argc_ = 3;
    char name_[7] = "kitctl";
    char option_[10] = "-platform";
    char platform_[10] = "offscreen";
    char* argv_[4] = {name_, option_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
    QtMessageHandler previous_ = nullptr;
};

std::vector<int> ChosenLayers(const LegendOptions& options, const ModelProfile& profile) {
    if (options.allLayers) {
        std::vector<int> layers;
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            layers.push_back(layer);
        }
        return layers;
    }
    if (options.layer < 1 || options.layer > profile.layerCount) {
        throw ToolError("--layer must be 1 to " + std::to_string(profile.layerCount) + " for the " +
                        std::string(profile.modelName));
    }
    return {options.layer - 1};
}

// The largest cell differs by model: the sheet must fit on an A4 page.
void CheckCellSize(const LegendOptions& options, const ModelProfile& profile) {
    if (!(options.cellMm >= print::kMinCellMm && options.cellMm <= print::MaxCellMm(profile))) {
        throw ToolError("--cell-mm must be " + print::CellRangeText(profile) + " for the " +
                        std::string(profile.modelName) + " (larger cells do not fit on an A4 page)");
    }
}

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

int RunLegend(const LegendOptions& options, const ToolContext& context) {
    if (!print::LegendFormatFor(options.output)) {
        throw ToolError("cannot tell the format of " + Quoted(options.output) + ": name it .pdf, .svg or .png");
    }
    const std::vector<int> layers = ChosenLayers(options, context.profile);
    CheckCellSize(options, context.profile);
    const auto loaded = LoadConfigFile(options.input, context.profile);
    OffscreenGuiScope scope;
    const std::string source = std::filesystem::path(options.input).filename().string();
    const print::LegendRequest request{context.profile,
                                       loaded->config,
                                       options.language == "zh" ? StringSet::Chinese : StringSet::English,
                                       layers,
                                       options.cellMm,
                                       QString::fromStdString(source) + QStringLiteral(" · ") +
                                           QString::number(options.cellMm) + QStringLiteral(" mm cells"),
                                       options.output};
    std::vector<print::LegendFile> files;
    try {
        files = print::DrawLegend(request);
    } catch (const print::LegendError& error) {
        throw ToolError(error.what());
    }
    // Every sheet is drawn before the first is written, and each goes out as every other
    // output of kitctl does: a FIFO or a device is written into, a regular file replaced whole.
    for (const print::LegendFile& file : files) {
        WriteOutputFile(file.path,
                        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
        std::cerr << "kitctl: written " << MessageFileName(file.path) << '\n';
    }
    return kExitOk;
}

} // namespace

void RegisterLegendCommand(CommandRegistry& registry) {
    auto options = std::make_shared<LegendOptions>();
    CLI::App& command = registry.Add(
        "legend",
        "Print the keyboard with every key's caption, the key-lock positions, the layer's name and cut marks, "
        "for the paper inserts of relegendable keycaps: PDF, SVG or PNG by OUT's extension, on A4",
        [options](const ToolContext& context) { return RunLegend(*options, context); });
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
}

} // namespace kit::ctl
