// kitctl: the command-line tool for every keyboard model. main builds the command line, lets
// each group of commands register itself, and turns every failure into one line on stderr.
#include "CommandRegistry.h"
#include "DiffCommand.h"
#include "ExitCodes.h"
#include "FileCommands.h"
#include "KeyboardCommands.h"
#include "LabelsCommand.h"
#include "LegendCommand.h"
#include "RestoreCommand.h"
#include "ToolError.h"
#include "WriteCommand.h"

#include "file/FileNameText.h"
#include "model/ModelNames.h"
#include "model/ModelProfile.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <csignal>
#include <iostream>
#include <new>
#include <string>

namespace {

using namespace kit::ctl;

void ReportError(const std::string& message) {
    std::cerr << "kitctl: " << message << '\n';
}

CLI::Validator ModelValidator() {
    return CLI::Validator(
        [](std::string& name) -> std::string {
            std::string error;
            kit::ParseModelName(name, error);
            return error;
        },
        "MODEL");
}

std::string Lowercase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void Configure(CLI::App& app, std::string& modelName) {
    app.add_option("--model", modelName, kit::ModelOptionHelp())->required()->check(ModelValidator());
    app.require_subcommand(1);
    // --model may also follow the command name.
    app.fallthrough();
    app.set_help_all_flag("--help-all", "Print help for every command and exit");
    // Handled as soon as it is seen, so that it needs no --model and no command.
    app.set_version_flag("--version", "kitctl " KIT_VERSION, "Print kitctl's version and exit");
    app.footer("Run 'kitctl --model M COMMAND --help' for a command's arguments.\n"
               "Inputs must be regular files: a FIFO, a device or a folder is refused. An OUT of - is standard "
               "output; every OUT (legend sheets too) that is a FIFO or a device is written straight into, a regular "
               "file is replaced atomically, and a file you may not write (read-only) is refused and left as it is.\n"
               "Exit codes: 0 success; 1 check found problems, diff found differences or a transfer failed; 2 bad "
               "usage, an unreadable input or an unwritable output; 3 no keyboard attached; 4 diff could not read "
               "the keyboard.\n"
               "More in 'man kitctl'; the JSON schemas in " KIT_DOC_PATH "/kitctl.md.");
}

std::string CommandNames(CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
}

// CLI11 reports a misspelt command as a missing one; name what was typed, or the commands.
std::string UsageMessage(CLI::App& app, const CLI::ParseError& error) {
    if (app.get_subcommands().empty()) {
        for (const std::string& word : app.remaining()) {
            if (!word.empty() && word[0] != '-')
                return "unknown command '" + word + "'";
        }
        if (app.count("--model") > 0)
            return "no command given; the commands are " + CommandNames(app);
    }
    return error.what();
}

int RunCommand(const CommandRegistry& registry, const std::string& modelName) {
    const kit::ModelProfile& profile = kit::ProfileFor(*kit::ModelFromName(modelName));
    const int code = registry.RunSelected(ToolContext{profile, Lowercase(modelName)});
    std::cout.flush();
    if (!std::cout)
        throw ToolError("cannot write to standard output");
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Past the file size limit, write() then fails with EFBIG and the command reports it,
    // instead of the process being killed half-way.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App app{"Convert, check, show, compare, pack and unpack keyboard configuration files and print their legends; "
                 "list, write and read keyboards and restore what they held.",
                 "kitctl"};
    std::string modelName;
    Configure(app, modelName);
    CommandRegistry registry(app);
    RegisterFileCommands(registry);
    RegisterKeyboardCommands(registry);
    RegisterWriteCommand(registry);
    RegisterRestoreCommand(registry);
    RegisterDiffCommand(registry);
    RegisterLegendCommand(registry);
    RegisterLabelsCommand(registry);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error); // --help, --help-all, --version
        // The message can repeat an argument, such as a surplus file name: escaped to stay one line.
        ReportError(kit::MessageFileName(UsageMessage(app, error)) + " (see 'kitctl --help')");
        return kExitUsage;
    }
    try {
        return RunCommand(registry, modelName);
    } catch (const ToolError& error) {
        ReportError(error.what());
        return error.ExitCode();
    } catch (const std::bad_alloc&) {
        ReportError("not enough memory to finish the command");
        return kExitUsage;
    } catch (const std::exception& error) {
        ReportError(error.what());
        return kExitUsage;
    }
}
