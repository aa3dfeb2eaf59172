// The work of devices, read and diff's "@" (write's is in WriteWork.cpp): everything here
// reaches a keyboard through the device library.
#include "KeyboardWork.h"

#include "ExitCodes.h"
#include "FileInput.h"
#include "KeyboardAccess.h"
#include "KeyboardJson.h"
#include "KeyboardOptions.h"
#include "OutputFile.h"
#include "ToolError.h"

#include "device/KeyboardLink.h"
#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "protocol/Crc32.h"
#include "protocol/Protocol.h"

#include <filesystem>
#include <iostream>

namespace kit::ctl {

int ListDevices(const ToolContext& context, const DevicesOptions& options) {
    const bool json = options.json;
    const auto attached = KeyboardLink(context.profile.model).Devices();
    if (json) {
        // An empty list is still an answer for a script: printed before the exit code says "none".
        std::cout << FormatDevicesJson(attached, context.modelName);
    } else {
        for (const auto& info : attached) {
            std::cout << info.selector << '\t' << info.description << '\n';
        }
    }
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    return kExitOk;
}

int ReadIntoFile(const ToolContext& context, const ReadOptions& options) {
    Keyboard keyboard = Connect(context, options.device);
    const DeviceImage image = ReadKeyboard(keyboard, context.profile, "read");
    const auto loaded = StartUpConfig(context.profile);
    UnpackDeviceImage(image, context.profile, loaded->config);
    const std::string fileName = std::filesystem::path(options.output).filename().string();
    WriteOutputFile(options.output, ConfigFileBytes(FormatConfigText(loaded->config, context.profile, fileName)));
    return kExitOk;
}

namespace {

// A bare "@" with several keyboards attached would compare whichever came first; a shop checking
// one till must say which.
void RequireOneKeyboard(const ToolContext& context) {
    const auto attached = KeyboardLink(context.profile.model).Devices();
    if (attached.size() > 1) {
        throw ToolError(std::to_string(attached.size()) + " " + context.modelName +
                        " keyboards attached; name one as @SELECTOR (see 'kitctl --model " + context.modelName +
                        " devices')");
    }
}

// A keyboard that cannot be read is not a difference: its own exit code, not diff's 1.
template <typename Work> auto AsKeyboardSource(const ToolContext& context, const std::string& selector, Work&& work) {
    if (selector.empty()) {
        RequireOneKeyboard(context);
    }
    try {
        return work();
    } catch (const ToolError& error) {
        if (error.ExitCode() == kExitFailed) {
            throw ToolError(error.what(), kExitKeyboardFailed);
        }
        throw;
    }
}

} // namespace

KeyConfig ReadKeyboardSource(const ToolContext& context, const std::string& selector) {
    return AsKeyboardSource(context, selector, [&] { return ReadKeyboardConfig(context, selector); });
}

KeyboardComparison CompareKeyboardWithImage(const ToolContext& context, const std::string& selector,
                                            const DeviceImage& image) {
    return AsKeyboardSource(context, selector, [&] {
        KeyboardComparison comparison;
        comparison.imageCrc = Crc32(image);
        Keyboard keyboard = Connect(context, selector);
        const StoredImage stored = QueryKeyboard(keyboard, context.profile, "query");
        if (stored.answered) {
            comparison.keyboardCrc = stored.crc;
            if (HoldsImage(stored, image)) {
                return comparison; // the same bytes: nothing to read
            }
        }
        comparison.readNeeded = true;
        const DeviceImage readImage = ReadKeyboard(keyboard, context.profile, "read");
        // Without the keyboard's checksum the read decides, for the bytes it carries.
        comparison.bytesDiffer = stored.answered || readImage != ReadImageFromWriteImage(image, proto::kReadDataReport);
        const auto loaded = StartUpConfig(context.profile);
        UnpackDeviceImage(readImage, context.profile, loaded->config);
        comparison.keyboardConfig = loaded->config;
        return comparison;
    });
}

} // namespace kit::ctl
