// The legend module's work: the sheets drawn with QtGui (offscreen, never a display), then
// written as every other output of kitctl.
#include "ExitCodes.h"
#include "FileInput.h"
#include "LegendOptions.h"
#include "ModuleEntries.h"
#include "OutputFile.h"
#include "ToolError.h"

#include "file/FileNameText.h"
#include "print/LegendLayout.h"
#include "print/LegendWriter.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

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
} // namespace kit::ctl

KITCTL_MODULE_ENTRY kitctl_legend(const kit::ctl::ToolContext& context, const void* options) {
    return kit::ctl::RunLegend(*static_cast<const kit::ctl::LegendOptions*>(options), context);
}
