#pragma once
// The subcommands of kitctl. Each group of commands registers itself here from its own file;
// main parses the command line and then runs the one that was chosen.
#include "ToolContext.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kit::ctl {

class CommandRegistry {
public:
    // Returns the exit code; throws ToolError for a failure that ends the command.
    using Action = std::function<int(const ToolContext&)>;

    explicit CommandRegistry(CLI::App& app) : app_(app) {}

    // Adds a subcommand; the caller binds its arguments to the returned app.
    CLI::App& Add(const std::string& name, const std::string& description, Action action);

    // Runs the subcommand given on the command line (after a successful parse).
    int RunSelected(const ToolContext& context) const;

private:
    CLI::App& app_;
    std::vector<std::pair<CLI::App*, Action>> commands_;
};

} // namespace kit::ctl
