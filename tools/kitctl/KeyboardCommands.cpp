#include "KeyboardCommands.h"

#include "ExitCodes.h"
#include "FileInput.h"
#include "OutputFile.h"
#include "ToolError.h"

#include "device/CTallowInterface.h"
#include "device/DeviceImage.h"
#include "device/DeviceMessages.h"
#include "device/DeviceTransport.h"
#include "device/Protocol.h"
#include "device/WindowMessage.h"
#include "file/ConfigText.h"
#include "file/FileNameText.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace kit::ctl {
namespace {

// Receives the library's messages and ends the event loop on the result.
class TransferReceiver : public QObject {
public:
    explicit TransferReceiver(bool showProgress) : showProgress_(showProgress) {}

    // Runs the event loop until the transfer's result has arrived and returns it.
    int waitForResult() {
        loop_.exec();
        return result_;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != WindowMessageEvent::eventType()) {
            return QObject::event(event);
        }
        const auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->message() == UM_TRANSFER_PROGRESS) {
            drawBar(static_cast<int>(message->wParam()));
        } else if (message->message() == UM_TRANSFER_RESULT) {
            result_ = static_cast<int>(message->wParam());
            if (barShown_) {
                std::cerr << '\n';
            }
            loop_.quit();
        }
        return true;
    }

private:
    void drawBar(int percent) {
        if (!showProgress_) {
            return;
        }
        constexpr int kWidth = 40;
        const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
        std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << percent << "%" << std::flush;
        barShown_ = true;
    }

    bool showProgress_;
    bool barShown_ = false;
    int result_ = 0;
    QEventLoop loop_;
};

// The library needs an application object for its posted messages; kitctl makes one only for
// the commands that reach a keyboard.
class EventLoopScope {
public:
    EventLoopScope() {
        if (QCoreApplication::instance() == nullptr) {
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        }
    }

private:
    int argc_ = 1;
    char name_[7] = "kitctl";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// The interface, pointed at the keyboard chosen with --device, or at the first one.
std::unique_ptr<CTallowInterface> Connect(const ToolContext& context, const std::string& device) {
    auto keyboard = std::make_unique<CTallowInterface>(context.profile.model);
    const auto attached = keyboard->Devices();
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    if (!device.empty()) {
        const bool found = std::any_of(attached.begin(), attached.end(),
                                       [&](const DeviceInfo& info) { return info.selector == device; });
        if (!found) {
            throw ToolError("no keyboard '" + device + "' attached (see 'kitctl --model " + context.modelName +
                                " devices')",
                            kExitNoDevice);
        }
        keyboard->SelectDevice(device);
    }
    return keyboard;
}

bool ShowProgress() { return ::isatty(STDERR_FILENO) == 1; }

// Reads the keyboard's image in read layout; throws when the read fails.
DeviceImage ReadKeyboard(CTallowInterface& keyboard, const ModelProfile& profile, const std::string& what) {
    DeviceImage image(DeviceImageBytes(profile), 0);
    TransferReceiver receiver(ShowProgress());
    keyboard.Read(&receiver, image.data(), profile.packetCount);
    if (receiver.waitForResult() != kReadSucceeded) {
        throw ToolError(what + " failed: " + keyboard.LastError(), kExitFailed);
    }
    return image;
}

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
            auto keyboard = Connect(context, options->device);
            {
                TransferReceiver receiver(ShowProgress());
                keyboard->Write(&receiver, image.data(), context.profile.packetCount);
                if (receiver.waitForResult() != kWriteSucceeded) {
                    throw ToolError("write failed: " + keyboard->LastError(), kExitFailed);
                }
            }
            if (!options->noVerify) {
                const DeviceImage back = ReadKeyboard(*keyboard, context.profile, "reading back for verification");
                if (back != ReadImageFromWriteImage(image, proto::kReadDataReport)) {
                    throw ToolError("the keyboard reports a successful write but holds different data", kExitFailed);
                }
            }
            std::cerr << "kitctl: written " << MessageFileName(options->input) << " into the keyboard\n";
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
        "read", "Read the keyboard's configuration into a configuration file",
        [options](const ToolContext& context) {
            EventLoopScope scope;
            auto keyboard = Connect(context, options->device);
            const DeviceImage image = ReadKeyboard(*keyboard, context.profile, "read");
            const auto loaded = StartUpConfig(context.profile);
            UnpackDeviceImage(image, context.profile, loaded->config);
            const std::string fileName = std::filesystem::path(options->output).filename().string();
            WriteOutputFile(options->output,
                            ConfigFileBytes(FormatConfigText(loaded->config, context.profile, fileName)));
            return kExitOk;
        });
    command.add_option("OUT", options->output, "configuration file to write (.dat), or - for standard output")
        ->required();
    command.add_option("--device", options->device, "keyboard to use, by its selector from 'devices'");
}

} // namespace

void RegisterKeyboardCommands(CommandRegistry& registry) {
    AddDevices(registry);
    AddWrite(registry);
    AddRead(registry);
}

} // namespace kit::ctl
