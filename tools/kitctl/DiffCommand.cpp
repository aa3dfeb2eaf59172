#include "DiffCommand.h"

#include "ConfigDiff.h"
#include "ExitCodes.h"
#include "FileInput.h"
#include "KeyboardWork.h"
#include "ToolError.h"

#include "file/FileNameText.h"
#include "model/KeyValueCatalogue.h"

#include <iostream>
#include <memory>

namespace kit::ctl {
namespace {

struct DiffOptions {
    std::string a;
    std::string b;
    bool json = false;
};

bool NamesKeyboard(const std::string& source) {
    return !source.empty() && source.front() == '@';
}

// A keyboard is read through the device library; a diff of two files never opens it.
KeyConfig LoadSource(const ToolContext& context, const std::string& source) {
    if (!NamesKeyboard(source)) {
        return LoadConfigFile(source, context.profile)->config;
    }
    return ReadKeyboardSource(context, source.substr(1));
}

std::string FailureKind(const std::string& source, int exitCode) {
    if (!NamesKeyboard(source)) {
        return "file";
    }
    switch (exitCode) {
    case kExitNoDevice:
        return "noKeyboard";
    case kExitKeyboardFailed:
        return "keyboardRead";
    default:
        return "keyboardChoice"; // several attached and none named
    }
}

int RunDiff(const DiffOptions& options, const ToolContext& context) {
    const std::string aName = MessageFileName(options.a);
    const std::string bName = MessageFileName(options.b);
    // With --json a failure is a JSON document too, so that a script reading stdout learns what
    // failed; the one line on stderr and the exit code stay as without it.
    const auto load = [&](const std::string& side, const std::string& source) {
        try {
            return LoadSource(context, source);
        } catch (const ToolError& error) {
            if (options.json) {
                const DiffFailure failure{side, FailureKind(source, error.ExitCode()), error.what(), error.ExitCode()};
                std::cout << FormatDiffFailureJson(failure, context.modelName, aName, bName) << std::flush;
            }
            throw;
        }
    };
    const KeyConfig a = load("a", options.a);
    const KeyConfig b = load("b", options.b);
    auto differences = DiffConfigs(a, b, context.profile, KeyValueCatalogue::ForStringSet(StringSet::English));
    // Against a keyboard, what writing the file again cannot change is a note, not a difference:
    // a check that a keyboard holds its file must not fail (or rewrite it) for ever.
    const auto notes =
        TakeWhatTheKeyboardCannotHold(differences, a, b, NamesKeyboard(options.a), NamesKeyboard(options.b));
    std::cout << (options.json ? FormatDiffJson(differences, context.modelName, aName, bName, notes)
                               : FormatDiffText(differences, notes));
    return differences.empty() ? kExitOk : kExitFailed;
}

} // namespace

void RegisterDiffCommand(CommandRegistry& registry) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App& command = registry.Add(
        "diff",
        "List every difference between two configurations, key by key and layer by layer, card track by card "
        "track, and the key properties; exit 1 when they differ, 4 when reading the keyboard fails",
        [options](const ToolContext& context) { return RunDiff(*options, context); });
    const char* sourceHelp = "configuration file (.dat), or @ for the attached keyboard (@SELECTOR for one of several)";
    command.add_option("A", options->a, sourceHelp)->required();
    command.add_option("B", options->b, sourceHelp)->required();
    command.add_flag("--json", options->json, "print JSON for scripts (schema in docs/kitctl.md)");
}

} // namespace kit::ctl
