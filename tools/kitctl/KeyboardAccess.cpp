/*
 * Turns the device library's message-driven transfers into blocking calls: a transfer is started
 * with a listener, an event loop runs until the result arrives, and a result other than success
 * becomes a ToolError carrying the link's last error. Connect must come first, as it settles the
 * selector and points the link at it. ReadKeyboardConfig chains the whole path from connecting to
 * the unpacked configuration.
 */
#include "KeyboardAccess.h"

#include "FileInput.h"
#include "ProgressBar.h"
#include "ToolError.h"
#include "TransferListener.h"

#include "device/DeviceMessages.h"
#include "device/DeviceTransport.h"

#include <QEventLoop>

#include <algorithm>

namespace kit::ctl {
namespace {

// Receives the library's messages and ends the event loop on the result.
class TransferReceiver : public TransferListener {
public:
    explicit TransferReceiver(ProgressBar& bar) : bar_(bar) {}

    // The result has to be delivered while the loop runs: QEventLoop does not remember a quit()
    // made before exec().
    int WaitForResult() {
        loop_.exec();
        return result_;
    }

protected:
    void OnTransferProgress(int percent) override { bar_.Show(percent); }

    // Stores the result before quitting, since WaitForResult returns result_ as soon as the loop
    // ends.
    void OnTransferResult(int result) override {
        result_ = result;
        bar_.Finish();
        loop_.quit();
    }

private:
    // Not owned: the bar is declared before the receiver in each transfer, so it outlives it.
    ProgressBar& bar_;
    int result_ = 0;
    QEventLoop loop_;
};

} // namespace

EventLoopScope::EventLoopScope() {
    // Qt allows one application object per process, so an existing one is reused and app_ stays
    // null. Scopes may therefore nest: ReadKeyboardSource holds one when ReadKeyboardConfig opens
    // its own, and the inner one neither creates nor destroys anything.
    if (QCoreApplication::instance() == nullptr) {
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
}

Keyboard Connect(const ToolContext& context, const std::string& selector) {
    Keyboard keyboard{std::make_unique<CTallowInterface>(context.profile.model), selector};
    const auto attached = keyboard.link->Devices();
    // Checked before the selector, so that DefaultDevice below gets a list with at least one
    // keyboard before its result is dereferenced.
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    if (selector.empty()) {
        // Chosen as the windows choose, then fixed, so that the keyboard the command names is
        // the one it used, also when another comes or goes meanwhile.
        keyboard.selector = DefaultDevice(attached)->selector;
    } else if (std::none_of(attached.begin(), attached.end(),
                            [&](const DeviceInfo& info) { return info.selector == selector; })) {
        throw ToolError("no keyboard '" + selector + "' attached (see 'kitctl --model " + context.modelName +
                            " devices')",
                        kExitNoDevice);
    }
    keyboard.link->SelectDevice(keyboard.selector);
    return keyboard;
}

DeviceImage ReadKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what) {
    // The library fills this buffer through a raw pointer, so it has its full size beforehand and
    // must stay in place until the wait ends.
    DeviceImage image(DeviceImageBytes(profile), 0);
    ProgressBar bar = ProgressBar::Standard("reading " + keyboard.selector);
    TransferReceiver receiver(bar);
    keyboard.link->Read(&receiver, image.data(), profile.packetCount);
    if (receiver.WaitForResult() != kReadSucceeded) {
        throw ToolError(what + " failed: " + keyboard.link->LastError(), kExitFailed);
    }
    return image;
}

void WriteKeyboard(Keyboard& keyboard, DeviceImage& image, const ModelProfile& profile) {
    ProgressBar bar = ProgressBar::Standard("writing " + keyboard.selector);
    TransferReceiver receiver(bar);
    keyboard.link->Write(&receiver, image.data(), profile.packetCount);
    if (receiver.WaitForResult() != kWriteSucceeded) {
        throw ToolError("write failed: " + keyboard.link->LastError(), kExitFailed);
    }
}

KeyConfig ReadKeyboardConfig(const ToolContext& context, const std::string& selector) {
    // Declared first so that it is destroyed last, after the keyboard's link.
    EventLoopScope scope;
    Keyboard keyboard = Connect(context, selector);
    const DeviceImage image = ReadKeyboard(keyboard, context.profile, "read");
    const auto loaded = StartUpConfig(context.profile);
    UnpackDeviceImage(image, context.profile, loaded->config);
    return loaded->config;
}

} // namespace kit::ctl
