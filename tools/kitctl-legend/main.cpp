// kitctl-legend: kitctl's legend command, a program of its own because it draws with QtGui
// (offscreen, never a display), which the rest of kitctl never loads. kitctl parses the command
// line and runs this program from beside itself with the options spelt out in full; the sheets
// are then written as every other output of kitctl.
#include "ExitCodes.h"
#include "FileInput.h"
#include "LabelsInput.h"
#include "LegendOptions.h"
#include "OutputFile.h"
#include "ToolContext.h"
#include "ToolError.h"

#include "file/FileNameText.h"
#include "model/ModelNames.h"
#include "print/LegendLayout.h"
#include "print/LegendWriter.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit::ctl {
namespace {

// Qt's raster engine splits a large fill over its thread pool and waits for every part. When
// the pool cannot start a thread (a process limit, too little memory), that part is never
// painted and the wait never ends: this error, reported on the waiting thread just before it
// waits, is all Qt gives. No sheet is written before all are drawn, so nothing is left half
// done by ending kitctl here.
constexpr char kThreadStartFailed[] = "QThread::start: Thread creation error";

[[noreturn]] void EndForWantOfThreads(const std::string& qtMessage) {
    std::cerr << "kitctl: not enough memory or processes to finish the command: a thread to draw the legend "
                 "could not be started"
              << qtMessage.substr(sizeof kThreadStartFailed - 1) << '\n';
    std::_Exit(kExitUsage);
}

// Qt's own notes (such as a missing XDG_RUNTIME_DIR, which painting never uses) are not for
// kitctl's user; its errors still are.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        const std::string text = message.toStdString();
        if (text.rfind(kThreadStartFailed, 0) == 0) {
            EndForWantOfThreads(text);
        }
        std::cerr << "kitctl: " << text << '\n';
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

// "till.dat · till.labels · 14 mm cells": where the sheet came from, printed under the keys.
QString SheetNote(const LegendOptions& options, const std::optional<LoadedLabels>& labels) {
    const auto name = [](const std::string& path) {
        return QString::fromStdString(std::filesystem::path(path).filename().string()) + QStringLiteral(" · ");
    };
    return name(options.input) + (labels ? name(labels->path) : QString()) + QString::number(options.cellMm) +
           QStringLiteral(" mm cells");
}

// One line naming every label cut, so that the user shortens them or takes larger cells.
void ReportCutLabels(const std::vector<std::pair<int, int>>& cut) {
    if (cut.empty()) {
        return;
    }
    std::string places;
    for (const auto& [record, layer] : cut) {
        places += (places.empty() ? "" : ", ") + KeyPlaceName(record) + " layer " + std::to_string(layer);
    }
    std::cerr << "kitctl: labels cut with '…' to fit their cells at " << print::kSmallestCaptionPt << " pt: " << places
              << " (shorten them, break them with \\n or take larger cells)\n";
}

int RunLegend(const LegendOptions& options, const ToolContext& context) {
    if (!print::LegendFormatFor(options.output)) {
        throw ToolError("cannot tell the format of " + Quoted(options.output) + ": name it .pdf, .svg or .png");
    }
    const std::vector<int> layers = ChosenLayers(options, context.profile);
    CheckCellSize(options, context.profile);
    const auto loaded = LoadConfigFile(options.input, context.profile);
    const std::optional<LoadedLabels> labels = LoadLabels(options.labels, options.input, context.profile);
    OffscreenGuiScope scope;
    std::vector<std::pair<int, int>> cut;
    const print::LegendRequest request{context.profile,
                                       loaded->config,
                                       options.language == "zh" ? StringSet::Chinese : StringSet::English,
                                       layers,
                                       options.cellMm,
                                       SheetNote(options, labels),
                                       options.output,
                                       labels ? &labels->labels : nullptr,
                                       [&](int record, int layer) { cut.emplace_back(record, layer); }};
    std::vector<print::LegendFile> files;
    try {
        files = print::DrawLegend(request);
    } catch (const print::LegendError& error) {
        throw ToolError(error.what());
    }
    ReportCutLabels(cut);
    // Every sheet is drawn before the first is written, and each goes out as every other
    // output of kitctl does: a FIFO or a device is written into, a regular file replaced whole.
    for (const print::LegendFile& file : files) {
        WriteOutputFile(file.path,
                        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
        std::cerr << "kitctl: written " << MessageFileName(file.path) << '\n';
    }
    return kExitOk;
}

// The options as kitctl passes them: --model NAME [--layer N | --all-layers] --cell-mm MM
// --language en|zh [--labels FILE | --no-labels] -- IN OUT.
void Configure(CLI::App& app, std::string& modelName, LegendOptions& options) {
    app.add_option("--model", modelName, "keyboard model")->required();
    app.add_option("--layer", options.layer, "layer to print, 1 to the model's count");
    app.add_flag("--all-layers", options.allLayers, "print every layer of the model");
    app.add_option("--cell-mm", options.cellMm, "size of a key's cell in millimetres");
    app.add_option("--language", options.language, "key and layer names")->check(CLI::IsMember({"en", "zh"}));
    app.add_option("--labels", options.labels.path, "labels file");
    app.add_flag("--no-labels", options.labels.none, "no labels");
    app.add_option("IN", options.input, "configuration file to read (.dat)")->required();
    app.add_option("OUT", options.output, "sheet to write: .pdf, .svg or .png")->required();
}

int Run(const std::string& modelName, const LegendOptions& options) {
    std::string error;
    const auto model = ParseModelName(modelName, error);
    if (!model) {
        throw ToolError(error);
    }
    return RunLegend(options, ToolContext{ProfileFor(*model), modelName});
}

} // namespace
} // namespace kit::ctl

int main(int argc, char** argv) {
    using namespace kit::ctl;
    CLI::App app{"Draw the legend sheets of a keyboard configuration (run by 'kitctl legend')", "kitctl-legend"};
    std::string modelName;
    LegendOptions options;
    Configure(app, modelName, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            return app.exit(error);
        }
        std::cerr << "kitctl: " << kit::MessageFileName(error.what()) << " (see 'kitctl legend --help')\n";
        return kExitUsage;
    }
    try {
        return Run(modelName, options);
    } catch (const ToolError& error) {
        std::cerr << "kitctl: " << error.what() << '\n';
        return error.ExitCode();
    } catch (const std::bad_alloc&) {
        std::cerr << "kitctl: not enough memory to finish the command\n";
        return kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "kitctl: " << error.what() << '\n';
        return kExitUsage;
    }
}
