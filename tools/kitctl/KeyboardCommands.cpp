/*
 * Registers the commands that list the attached keyboards and read one into a file. Each Add
 * function gives the registry a callback and binds the options to storage that callback shares.
 * Reading goes from keyboard to image to configuration to text, and the output is written last, so
 * a failed read leaves an existing file untouched.
 */
#include "KeyboardCommands.h"

#include "ExitCodes.h"
#include "FileInput.h"
#include "KeyboardAccess.h"
#include "KeyboardJson.h"
#include "OutputFile.h"
#include "ToolError.h"

#include "device/CTallowInterface.h"
#include "device/DeviceTransport.h"
#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "file/FileNameText.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace kit::ctl {
namespace {

int ListDevices(const ToolContext& context, bool json) {
    const auto attached = CTallowInterface(context.profile.model).Devices();
    if (json) {
        // An empty list is still an answer for a script: printed before the exit code says "none".
        std::cout << FormatDevicesJson(attached, context.modelName);
    } else {
        // The selector comes first and a tab follows, so a script can cut out the first field and
        // pass it to --device.
        for (const auto& info : attached) {
            std::cout << info.selector << '\t' << info.description << '\n';
        }
    }
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    return kExitOk;
}

void AddDevices(CommandRegistry& registry) {
    // The parser writes through a reference to this flag after AddDevices has returned; the
    // callback's copy of the pointer keeps the flag alive and lets it see the parsed value.
    auto json = std::make_shared<bool>(false);
    CLI::App& command =
        registry.Add("devices", "List the attached keyboards of the model, real and emulated, with their selectors",
                     [json](const ToolContext& context) { return ListDevices(context, *json); });
    command.add_flag("--json", *json, "print JSON for scripts (schema in docs/kitctl.md)");
}

struct ReadOptions {
    std::string output;
    std::string device;
};

void AddRead(CommandRegistry& registry) {
    auto options = std::make_shared<ReadOptions>();
    CLI::App& command = registry.Add(
        "read", "Read the keyboard's configuration into a configuration file", [options](const ToolContext& context) {
            EventLoopScope scope;
            Keyboard keyboard = Connect(context, options->device);
            const DeviceImage image = ReadKeyboard(keyboard, context.profile, "read");
            // The image is applied over the start-up configuration, so whatever unpacking does not
            // set keeps its start-up value.
            const auto loaded = StartUpConfig(context.profile);
            UnpackDeviceImage(image, context.profile, loaded->config);
            // Only the last path component goes into the text: out/till.dat gives till.dat, and -
            // stays -.
            const std::string fileName = std::filesystem::path(options->output).filename().string();
            WriteOutputFile(options->output,
                            ConfigFileBytes(FormatConfigText(loaded->config, context.profile, fileName)));
            return kExitOk;
        });
    command.add_option("OUT", options->output, "configuration file to write (.dat), or - for standard output")
        ->required();
    // Optional: left out, the selector is empty and Connect takes the default keyboard.
    command.add_option("--device", options->device, "keyboard to use, by its selector from 'devices'");
}

} // namespace

void RegisterKeyboardCommands(CommandRegistry& registry) {
    AddDevices(registry);
    AddRead(registry);
}

} // namespace kit::ctl
