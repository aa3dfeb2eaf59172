#include "DiffCommand.h"

#include "ConfigDiff.h"
#include "ExitCodes.h"
#include "FileInput.h"
#include "KeyboardAccess.h"
#include "ToolError.h"

#include "device/DeviceTransport.h"
#include "file/FileNameText.h"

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

// A bare "@" with several keyboards attached would compare whichever came first; a shop checking
// one till must say which.
void RequireOneKeyboard(const ToolContext& context) {
    const auto attached = CTallowInterface(context.profile.model).Devices();
    if (attached.size() > 1) {
        throw ToolError(std::to_string(attached.size()) + " " + context.modelName +
                        " keyboards attached; name one as @SELECTOR (see 'kitctl --model " + context.modelName +
                        " devices')");
    }
}

KeyConfig LoadSource(const ToolContext& context, const std::string& source) {
    if (!NamesKeyboard(source)) {
        return LoadConfigFile(source, context.profile)->config;
    }
    const std::string selector = source.substr(1);
    EventLoopScope scope;
    if (selector.empty()) {
        RequireOneKeyboard(context);
    }
    return ReadKeyboardConfig(context, selector);
}

} // namespace

void RegisterDiffCommand(CommandRegistry& registry) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App& command = registry.Add(
        "diff",
        "List every difference between two configurations, key by key and layer by layer, card track by card "
        "track, and the key properties; exit 1 when they differ",
        [options](const ToolContext& context) {
            const KeyConfig a = LoadSource(context, options->a);
            const KeyConfig b = LoadSource(context, options->b);
            const auto differences =
                DiffConfigs(a, b, context.profile, KeyValueCatalogue::ForStringSet(StringSet::English));
            std::cout << (options->json ? FormatDiffJson(differences, context.modelName, MessageFileName(options->a),
                                                         MessageFileName(options->b))
                                        : FormatDiffText(differences));
            return differences.empty() ? kExitOk : kExitFailed;
        });
    const char* sourceHelp = "configuration file (.dat), or @ for the attached keyboard (@SELECTOR for one of several)";
    command.add_option("A", options->a, sourceHelp)->required();
    command.add_option("B", options->b, sourceHelp)->required();
    command.add_flag("--json", options->json, "print JSON for scripts (schema in docs/kitctl.md)");
}

} // namespace kit::ctl
