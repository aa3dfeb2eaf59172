#include "KeyboardCommands.h"

#include "AtomicFile.h"
#include "ExitCodes.h"
#include "FileInput.h"
#include "KeyboardAccess.h"
#include "ToolError.h"

#include "device/CTallowInterface.h"
#include "device/DeviceImage.h"
#include "device/DeviceTransport.h"
#include "device/Protocol.h"
#include "file/ConfigText.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace kit::ctl {
namespace {

void AddDevices(CommandRegistry& registry) {
    registry.Add("devices", "List the attached keyboards of the model, real and emulated, with their selectors",
                 [](const ToolContext& context) {
                     CTallowInterface keyboard(context.profile.model);
                     const auto attached = keyboard.Devices();
                     if (attached.empty()) {
                         throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
                     }
                     for (const auto& info : attached) {
                         std::cout << info.selector << '\t' << info.description << '\n';
                     }
                     return kExitOk;
                 });
}

struct WriteOptions {
    std::string input;
    std::string device;
    bool noVerify = false;
};

void AddWrite(CommandRegistry& registry) {
    auto options = std::make_shared<WriteOptions>();
    CLI::App& command = registry.Add(
        "write", "Write a configuration file into the keyboard, then read it back to verify it",
        [options](const ToolContext& context) {
            const auto loaded = LoadConfigFile(options->input, context.profile);
            DeviceImage image = PackDeviceImage(loaded->config, context.profile);
            EventLoopScope scope;
            Keyboard keyboard = Connect(context, options->device);
            WriteKeyboard(keyboard, image, context.profile);
            if (!options->noVerify) {
                const DeviceImage back = ReadKeyboard(keyboard, context.profile, "reading back for verification");
                if (back != ReadImageFromWriteImage(image, proto::kReadDataReport)) {
                    throw ToolError("the keyboard reports a successful write but holds different data", kExitFailed);
                }
            }
            std::cerr << "kitctl: written " << options->input << " into the keyboard\n";
            return kExitOk;
        });
    command.add_option("IN", options->input, "configuration file to write into the keyboard (.dat)")->required();
    command.add_option("--device", options->device, "keyboard to use, by its selector from 'devices'");
    command.add_flag("--no-verify", options->noVerify, "do not read the keyboard back after the write");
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
            const auto loaded = StartUpConfig(context.profile);
            UnpackDeviceImage(image, context.profile, loaded->config);
            const std::string fileName = std::filesystem::path(options->output).filename().string();
            WriteFileAtomically(options->output,
                                ConfigFileBytes(FormatConfigText(loaded->config, context.profile, fileName)));
            return kExitOk;
        });
    command.add_option("OUT", options->output, "configuration file to write (.dat)")->required();
    command.add_option("--device", options->device, "keyboard to use, by its selector from 'devices'");
}

} // namespace

void RegisterKeyboardCommands(CommandRegistry& registry) {
    AddDevices(registry);
    AddWrite(registry);
    AddRead(registry);
}

} // namespace kit::ctl
