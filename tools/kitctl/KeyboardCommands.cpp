/*
 * Declares the command lines of devices and read, and hands their parsed options to ListDevices
 * and ReadIntoFile.
 */
#include "KeyboardCommands.h"

#include "KeyboardWork.h"

#include <memory>

namespace kit::ctl {
namespace {

void AddDevices(CommandRegistry& registry) {
    // Shared, because the options are filled in when the command line is parsed, after this
    // function has returned; the copy in the lambda keeps them alive until then.
    auto options = std::make_shared<DevicesOptions>();
    CLI::App& command =
        registry.Add("devices", "List the attached keyboards of the model, real and emulated, with their selectors",
                     [options](const ToolContext& context) { return ListDevices(context, *options); });
    command.add_flag("--json", options->json, "print JSON for scripts (schema in docs/kitctl.md)");
}

void AddRead(CommandRegistry& registry) {
    auto options = std::make_shared<ReadOptions>();
    CLI::App& command = registry.Add("read", "Read the keyboard's configuration into a configuration file",
                                     [options](const ToolContext& context) { return ReadIntoFile(context, *options); });
    command.add_option("OUT", options->output, "configuration file to write (.dat), or - for standard output")
        ->required();
    // Left out, device stays empty and Connect leaves the choice of keyboard to the library.
    command.add_option("--device", options->device, "keyboard to use, by its selector from 'devices'");
}

} // namespace

void RegisterKeyboardCommands(CommandRegistry& registry) {
    AddDevices(registry);
    AddRead(registry);
}

} // namespace kit::ctl
