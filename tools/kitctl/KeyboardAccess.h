#pragma once
// What every kitctl command that reaches a keyboard needs: the device library pointed at the
// chosen keyboard, and a transfer run to its result on the calling thread, with a progress bar
// on a terminal.
#include "ToolContext.h"

#include "device/KeyboardLink.h"
#include "file/DeviceImage.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ctl {

struct Keyboard {
    std::shared_ptr<const KeyboardLink> link;
    // The one named; without one, empty until the first transfer has opened a keyboard, then the
    // one it used.
    std::string selector;
    std::string listedFirst; // without one named: the keyboard listed first when connecting
    std::string modelName;   // "tallow", for messages
    std::string lastError;   // why the last transfer failed
    std::string lastDevice;  // the keyboard the last transfer opened; empty when none could be
};

// The selector of the one attached keyboard that given names: its selector, or a stable name
// ("serial:X", "usb:PORT", "state:NAME", SelectorNames). Throws ToolError: exit 3 when none is
// attached, exit 2 when it names several (a serial number two keyboards share).
std::string ResolveSelector(const std::vector<DeviceInfo>& attached, const std::string& given,
                            const std::string& modelName);

// The library, pointed at the keyboard given names (ResolveSelector); with an empty one the library takes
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

// One transfer on the calling thread, to its end. opened runs once the keyboard is open (after
// KeepUsedKeyboard), progress with 0..100; both on this thread. Returns whether it succeeded;
// keyboard.lastError then says why not.
using OnOpened = std::function<void()>;
using OnProgress = std::function<void(int percent)>;
bool TransferWrite(Keyboard& keyboard, const DeviceImage& image, const OnOpened& opened, const OnProgress& progress);
// image becomes the keyboard's image in read layout only when the read succeeded.
bool TransferRead(Keyboard& keyboard, const ModelProfile& profile, DeviceImage& image, const OnOpened& opened,
                  const OnProgress& progress);

// Asks the keyboard for the checksum and size of its stored image (two reports, no read).
// stored.answered is false when the keyboard does not know the question.
bool TransferQuery(Keyboard& keyboard, const ModelProfile& profile, StoredImage& stored, const OnOpened& opened);

// Whether what the keyboard said of its store is image, byte for byte (checksum and size).
bool HoldsImage(const StoredImage& stored, const DeviceImage& image);

// TransferQuery for a command that stops when it fails: throws ToolError (exit 1) naming the
// transfer by what.
StoredImage QueryKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what);

// Reads the keyboard's image in read layout; throws ToolError (exit 1) naming the transfer by
// what when the read fails.
DeviceImage ReadKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what);

// The keyboard's configuration: the model's start-up configuration with the read image applied.
KeyConfig ReadKeyboardConfig(const ToolContext& context, const std::string& selector);

} // namespace kit::ctl
