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
    std::string selector; // the one in use, also when the first keyboard was taken
};

// The interface, pointed at the keyboard with this selector, or at the first one when the
// selector is empty. Throws ToolError (exit 3) when there is no such keyboard.
Keyboard Connect(const ToolContext& context, const std::string& selector);

// Reads the keyboard's image in read layout; throws ToolError (exit 1) naming the transfer by
// what when the read fails.
DeviceImage ReadKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what);

// Writes the image (write layout); throws ToolError (exit 1) when the keyboard reports failure.
void WriteKeyboard(Keyboard& keyboard, DeviceImage& image, const ModelProfile& profile);

// The keyboard's configuration: the model's start-up configuration with the read image applied.
KeyConfig ReadKeyboardConfig(const ToolContext& context, const std::string& selector);

} // namespace kit::ctl
