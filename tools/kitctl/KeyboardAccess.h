#pragma once
// What every kitctl command that reaches a keyboard needs: an application object for the
// device library's messages, the interface pointed at the chosen keyboard, and a transfer run
// to its result with a progress bar on a terminal.
#include "ToolContext.h"

#include "device/CTallowInterface.h"
#include "file/DeviceImage.h"

#include <QCoreApplication>

#include <memory>
#include <string>

namespace kit::ctl {

// The library posts its messages through an application object; kitctl makes one only for
// the commands that reach a keyboard.
class EventLoopScope {
public:
    EventLoopScope();

private:
    int argc_ = 1;
    char name_[7] = "kitctl";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

struct Keyboard {
    std::unique_ptr<CTallowInterface> link;
    // The one named; without one, empty until the first transfer has opened a keyboard, then the
    // one it used.
    std::string selector;
    std::string listedFirst; // without one named: the keyboard listed first when connecting
    std::string modelName;   // "tallow", for messages
};

// The interface, pointed at the keyboard with this selector; with an empty one the library takes
// the first attached that it can open (passing over, and removing, an emulator's socket that
// nobody listens on any more). Throws ToolError (exit 3) when there is no such keyboard.
Keyboard Connect(const ToolContext& context, const std::string& selector);

// Once a transfer has opened a keyboard, when none was named: fixes the one it used for the
// command's further transfers (a read-back) and names it on stderr when it is not the one listed
// first.
void KeepUsedKeyboard(Keyboard& keyboard);

// Whether the last transfer failed because the keyboard was gone before it started: nothing could
// be opened, and the keyboard (without one named: any) is no longer attached.
bool GoneBeforeTheTransfer(const Keyboard& keyboard);

// Reads the keyboard's image in read layout; throws ToolError (exit 1) naming the transfer by
// what when the read fails.
DeviceImage ReadKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what);

// Writes the image (write layout); throws ToolError (exit 1) when the keyboard reports failure.
void WriteKeyboard(Keyboard& keyboard, DeviceImage& image, const ModelProfile& profile);

// The keyboard's configuration: the model's start-up configuration with the read image applied.
KeyConfig ReadKeyboardConfig(const ToolContext& context, const std::string& selector);

} // namespace kit::ctl
