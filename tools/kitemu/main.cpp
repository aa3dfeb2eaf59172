// kitemu: a software keyboard of one model that speaks the keyboard protocol on a socket in
// $XDG_RUNTIME_DIR/kitemu, where the device library and kitctl find it.
#include "FaultPlan.h"
#include "FlashStore.h"
#include "KeyboardServer.h"

#include "device/EmulatorFolder.h"
#include "device/Protocol.h"
#include "model/ModelProfile.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocking call returns so that the loop sees the flag
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// $XDG_DATA_HOME/kitemu/<model>.bin, else ~/.local/share/kitemu/<model>.bin.
std::string DefaultStatePath(const std::string& modelName, std::string& error) {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        error = "neither XDG_DATA_HOME nor HOME is set: give --state";
        return {};
    }
    std::error_code ignored; // a folder that cannot be made shows up when the state is stored
    std::filesystem::create_directories(base + "/kitemu", ignored);
    return base + "/kitemu/" + modelName + ".bin";
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"kitemu: a software keyboard that the programs and kitctl see as an attached keyboard"};
    std::string modelArgument;
    std::string statePath;
    bool noPacing = false;
    std::vector<std::string> faultArguments;
    app.add_option("--model", modelArgument, "keyboard model: brindle, sorrel, tallow or quill")->required();
    app.add_option("--state", statePath, "file that holds the keyboard's stored configuration");
    app.add_flag("--no-pacing", noPacing, "answer at once instead of one report per millisecond");
    app.add_option("--fault", faultArguments,
                   "inject a fault into the next transfers, in order: KIND@N with KIND unplug, corrupt, drop, "
                   "stall, refuse-commit, fail-read or bad-store and N the data report (from 0)");
    CLI11_PARSE(app, argc, argv);

    const auto model = kit::ModelFromName(modelArgument);
    if (!model) {
        std::cerr << "kitemu: unknown model '" << modelArgument << "' (use brindle, sorrel, tallow or quill)\n";
        return 2;
    }
    kit::emu::FaultPlan faults;
    for (const auto& text : faultArguments) {
        std::string error;
        const auto fault = kit::emu::ParseFault(text, error);
        if (!fault) {
            std::cerr << "kitemu: " << error << "\n";
            return 2;
        }
        faults.add(*fault);
    }
    const std::string modelName = kit::EmulatorModelName(*model);
    const auto& profile = kit::ProfileFor(*model);
    std::string error;
    if (statePath.empty()) {
        statePath = DefaultStatePath(modelName, error);
        if (statePath.empty()) {
            std::cerr << "kitemu: " << error << "\n";
            return 2;
        }
    }
    kit::emu::FlashStore flash(statePath, static_cast<std::size_t>(profile.packetCount) * kit::proto::kPacketBytes);
    flash.removeLeftoverTemporaries();
    if (!flash.load(error)) {
        std::cerr << "kitemu: " << error << "\n";
        return 2;
    }
    const auto folder = kit::EmulatorFolderPath(error);
    if (!folder || !kit::PrepareEmulatorFolder(*folder, error)) {
        std::cerr << "kitemu: " << error << "\n";
        return 2;
    }
    InstallSignalHandlers();
    kit::emu::KeyboardServer server({modelName, profile.packetCount, !noPacing, *folder}, flash, faults);
    return server.run(gStop);
}
