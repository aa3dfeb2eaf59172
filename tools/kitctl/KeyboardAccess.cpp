#include "KeyboardAccess.h"

#include "FileInput.h"
#include "ProgressBar.h"
#include "ToolError.h"
#include "TransferListener.h"

#include "device/DeviceMessages.h"
#include "device/DeviceTransport.h"

#include <QEventLoop>

#include <algorithm>
#include <iostream>

namespace kit::ctl {
namespace {

// Receives the library's messages and ends the event loop on the result.
class TransferReceiver : public TransferListener {
public:
    TransferReceiver(ProgressBar& bar, Keyboard& keyboard, std::string doing)
        : bar_(bar), keyboard_(keyboard), doing_(std::move(doing)) {}

    int WaitForResult() {
        loop_.exec();
        return result_;
    }

protected:
    void OnTransferProgress(int percent) override {
        KeepUsedKeyboard(keyboard_);
        bar_.SetLabel(doing_ + " " + keyboard_.selector);
        bar_.Show(percent);
    }

    void OnTransferResult(int result) override {
        KeepUsedKeyboard(keyboard_);
        result_ = result;
        bar_.Finish();
        loop_.quit();
    }

private:
    ProgressBar& bar_;
    Keyboard& keyboard_;
    std::string doing_; // "reading", "writing"
    int result_ = 0;
    QEventLoop loop_;
};

} // namespace

EventLoopScope::EventLoopScope() {
    if (QCoreApplication::instance() == nullptr) {
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
}

namespace {

bool Attached(const std::vector<DeviceInfo>& attached, const std::string& selector) {
    return std::any_of(attached.begin(), attached.end(),
                       [&](const DeviceInfo& info) { return info.selector == selector; });
}

// A transfer that failed because its keyboard was gone before it started: exit 3, as when
// none was attached to begin with, for a command that named no keyboard.
[[noreturn]] void ThrowTransferFailure(const Keyboard& keyboard, const std::string& what) {
    const std::string reason = keyboard.link->LastError();
    if (keyboard.selector.empty() && GoneBeforeTheTransfer(keyboard)) {
        throw ToolError("no " + keyboard.modelName + " keyboard attached (" + reason + ")", kExitNoDevice);
    }
    throw ToolError(what + " failed: " + reason, kExitFailed);
}

} // namespace

Keyboard Connect(const ToolContext& context, const std::string& selector) {
    Keyboard keyboard{std::make_unique<CTallowInterface>(context.profile.model), selector, {}, context.modelName};
    const auto attached = keyboard.link->Devices();
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    if (selector.empty()) {
        // Left to the library, which passes over a keyboard that has gone as it is opened; the
        // first transfer then fixes the one it used (KeepUsedKeyboard), so that the keyboard the
        // command names is the one it used.
        keyboard.listedFirst = DefaultDevice(attached)->selector;
        return keyboard;
    }
    if (!Attached(attached, selector)) {
        throw ToolError("no keyboard '" + selector + "' attached (see 'kitctl --model " + context.modelName +
                            " devices')",
                        kExitNoDevice);
    }
    keyboard.link->SelectDevice(keyboard.selector);
    return keyboard;
}

void KeepUsedKeyboard(Keyboard& keyboard) {
    if (!keyboard.selector.empty()) {
        return;
    }
    const std::string used = keyboard.link->LastDevice();
    if (used.empty()) {
        return;
    }
    keyboard.selector = used;
    keyboard.link->SelectDevice(used);
    if (used == keyboard.listedFirst) {
        return;
    }
    std::cerr << "kitctl: using the keyboard " << used;
    if (!Attached(keyboard.link->Devices(), keyboard.listedFirst)) {
        std::cerr << " (" << keyboard.listedFirst << ", listed first, is gone)";
    }
    std::cerr << '\n';
}

bool GoneBeforeTheTransfer(const Keyboard& keyboard) {
    if (!keyboard.link->LastDevice().empty()) {
        return false;
    }
    const auto attached = keyboard.link->Devices();
    return keyboard.selector.empty() ? attached.empty() : !Attached(attached, keyboard.selector);
}

DeviceImage ReadKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what) {
    DeviceImage image(DeviceImageBytes(profile), 0);
    ProgressBar bar = ProgressBar::Standard("reading " + keyboard.selector);
    TransferReceiver receiver(bar, keyboard, "reading");
    keyboard.link->Read(&receiver, image.data(), profile.packetCount);
    if (receiver.WaitForResult() != kReadSucceeded) {
        ThrowTransferFailure(keyboard, what);
    }
    return image;
}

void WriteKeyboard(Keyboard& keyboard, DeviceImage& image, const ModelProfile& profile) {
    ProgressBar bar = ProgressBar::Standard("writing " + keyboard.selector);
    TransferReceiver receiver(bar, keyboard, "writing");
    keyboard.link->Write(&receiver, image.data(), profile.packetCount);
    if (receiver.WaitForResult() != kWriteSucceeded) {
        ThrowTransferFailure(keyboard, "write");
    }
}

KeyConfig ReadKeyboardConfig(const ToolContext& context, const std::string& selector) {
    EventLoopScope scope;
    Keyboard keyboard = Connect(context, selector);
    const DeviceImage image = ReadKeyboard(keyboard, context.profile, "read");
    const auto loaded = StartUpConfig(context.profile);
    UnpackDeviceImage(image, context.profile, loaded->config);
    return loaded->config;
}

} // namespace kit::ctl
