#include "CommandRegistry.h"

#include "ToolError.h"

namespace kit::ctl {

CLI::App& CommandRegistry::Add(const std::string& name, const std::string& description, Action action) {
    CLI::App* command = app_.add_subcommand(name, description);
    commands_.emplace_back(command, std::move(action));
    return *command;
}

int CommandRegistry::RunSelected(const ToolContext& context) const {
    for (const auto& [command, action] : commands_) {
        if (command->parsed())
            return action(context);
    }
    // The parser requires one subcommand, so this is only reached if a command was added
    // to the app without going through Add.
    throw ToolError("no command given; see 'kitctl --help'");
}

} // namespace kit::ctl
