// kitemu: a software keyboard of one model that speaks the keyboard protocol on a socket in
// $XDG_RUNTIME_DIR/kitemu, where the device library and kitctl find it.
#include "FaultPlan.h"
#include "FlashStore.h"
#include "KeyboardServer.h"
#include "StateLock.h"

#include "file/FileNameText.h"
#include "file/OutputTarget.h"
#include "model/ModelNames.h"
#include "model/ModelProfile.h"
#include "protocol/EmulatorFolder.h"
#include "protocol/Protocol.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The command line as given.
struct Arguments {
    std::string model;
    std::string statePath;
    bool noPacing = false;
    bool noQuery = false;
    std::vector<std::string> faults;
};

// Bad usage and a keyboard that cannot be set up end the run with this code, as kitctl's bad usage.
constexpr int kExitCannotStart = 2;

// The exit code when the run ends here: 0 after --help or --version, kExitCannotStart for a
// command line CLI11 refuses (its message on stderr, prefixed like every other).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& arguments) {
    CLI::App app{"kitemu: a software keyboard that the programs and kitctl see as an attached keyboard", "kitemu"};
    app.set_version_flag("--version", "kitemu " KIT_VERSION, "Print kitemu's version and exit");
    app.add_option("--model", arguments.model, kit::ModelOptionHelp())->required();
    app.add_option("--state", arguments.statePath,
                   "file that holds the keyboard's stored configuration; one kitemu at a time uses it (it holds a "
                   "lock on STATE.lock beside it, and a second one on the same file exits with code 2)");
    app.add_flag("--no-pacing", arguments.noPacing, "answer at once instead of one report per millisecond");
    app.add_flag("--no-query", arguments.noQuery,
                 "answer the query of the stored image's checksum with \"unknown command\", as a keyboard that "
                 "predates it (hosts then read the whole image to compare)");
    app.add_option("--fault", arguments.faults,
                   "inject a fault into the next transfers, in order: KIND@N with KIND unplug, corrupt, drop, "
                   "stall, refuse-commit, fail-read, bad-store or fail-readback and N the data report (from 0); a "
                   "fault waits for a "
                   "transfer that reaches N");
    app.footer("Exit codes: 0 when stopped (SIGINT, SIGTERM) or unplugged by a fault; 2 bad usage, or the keyboard "
               "could not be set up (state file, emulator folder).");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e); // --help, --version
        }
        std::cerr << "kitemu: " << e.what() << " (see 'kitemu --help')\n";
        return kExitCannotStart;
    }
    return std::nullopt;
}

// The --fault texts in order; false with the reason in error at the first that is not a fault.
bool PlanFaults(const std::vector<std::string>& texts, kit::emu::FaultPlan& faults, std::string& error) {
    for (const auto& text : texts) {
        const auto fault = kit::emu::ParseFault(text, error);
        if (!fault) {
            return false;
        }
        faults.Add(*fault);
    }
    return true;
}

// The keyboard's flash from its state file (the default one unless given), locked against a
// second emulator first, then left-over temporary files of ended runs removed.
std::optional<kit::emu::FlashStore> OpenFlash(std::string statePath, const std::string& modelName,
                                              std::size_t imageBytes, std::optional<kit::emu::StateLock>& lock,
                                              std::string& error) {
    if (statePath.empty()) {
        statePath = DefaultStatePath(modelName, error);
        if (statePath.empty()) {
            return std::nullopt;
        }
    }
    // A link is followed: commits replace the file it points to, which the lock then goes by.
    const kit::OutputTarget stateFile = kit::ResolveOutputTarget(statePath);
    if (!stateFile.Allowed()) {
        error = "cannot use '" + kit::MessageFileName(statePath) + "' as the state file: " + stateFile.Reason();
        return std::nullopt;
    }
    lock = kit::emu::StateLock::Take(statePath, stateFile.path, error);
    if (!lock) {
        return std::nullopt;
    }
    kit::emu::FlashStore flash(stateFile.path, imageBytes);
    flash.RemoveLeftoverTemporaries();
    if (!flash.Load(error)) {
        return std::nullopt;
    }
    return flash;
}

// What the keyboard is made of before it attaches.
struct Keyboard {
    kit::emu::KeyboardServer::Settings settings;
    kit::emu::FaultPlan faults;
    std::optional<kit::emu::StateLock> stateLock; // held until the emulator ends
    std::optional<kit::emu::FlashStore> flash;
};

// Model, faults, flash and emulator folder, checked in this order; false with the reason in error
// when the command line or the machine does not allow them.
bool SetUp(const Arguments& arguments, Keyboard& keyboard, std::string& error) {
    const auto model = kit::ParseModelName(arguments.model, error);
    if (!model) {
        return false;
    }
    if (!PlanFaults(arguments.faults, keyboard.faults, error)) {
        return false;
    }
    const auto& profile = kit::ProfileFor(*model);
    keyboard.settings.modelName = kit::EmulatorModelName(*model);
    keyboard.settings.packetCount = profile.packetCount;
    keyboard.settings.pacing = !arguments.noPacing;
    keyboard.settings.answerQueries = !arguments.noQuery;
    keyboard.flash =
        OpenFlash(arguments.statePath, keyboard.settings.modelName,
                  static_cast<std::size_t>(profile.packetCount) * kit::proto::kPacketBytes, keyboard.stateLock, error);
    if (!keyboard.flash) {
        return false;
    }
    const auto folder = kit::EmulatorFolderPath(error);
    if (!folder || !kit::PrepareEmulatorFolder(*folder, error)) {
        return false;
    }
    keyboard.settings.folder = *folder;
    return true;
}

// Serves hosts until a signal or an unplug fault ends the run; the exit code.
int Serve(Keyboard& keyboard) {
    InstallSignalHandlers();
    kit::emu::KeyboardServer server(keyboard.settings, *keyboard.flash, keyboard.faults);
    return server.Run(gStop);
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (const auto exitCode = ParseArguments(argc, argv, arguments)) {
        return *exitCode;
    }
    Keyboard keyboard;
    std::string error;
    if (!SetUp(arguments, keyboard, error)) {
        std::cerr << "kitemu: " << error << "\n";
        return kExitCannotStart;
    }
    return Serve(keyboard);
}
