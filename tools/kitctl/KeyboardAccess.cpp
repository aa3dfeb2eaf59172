/*
 * Points a command at one keyboard and runs its transfers through the device library, one after
 * another. Connect fills a Keyboard, which every later call shares: a transfer clears lastDevice,
 * hands the library callbacks, and leaves its result in lastDevice and lastError. When no keyboard
 * was named, the first one opened fixes the selector, so that a later transfer reaches the same
 * keyboard. QueryKeyboard and ReadKeyboard turn a failed transfer into a ToolError, whose exit
 * code depends on those fields, so they must be read before another transfer starts.
 */
#include "KeyboardAccess.h"

#include "FileInput.h"
#include "ProgressBar.h"
#include "ToolError.h"

#include "protocol/Crc32.h"

#include <algorithm>
#include <iostream>

namespace kit::ctl {
namespace {

bool Attached(const std::vector<DeviceInfo>& attached, const std::string& selector) {
    return std::any_of(attached.begin(), attached.end(),
                       [&](const DeviceInfo& info) { return info.selector == selector; });
}

// A transfer that failed because its keyboard was gone before it started: exit 3, as when
// none was attached to begin with, for a command that named no keyboard.
[[noreturn]] void ThrowTransferFailure(const Keyboard& keyboard, const std::string& what) {
    const std::string& reason = keyboard.lastError;
    // The selector is still empty here only when none was named and no transfer has opened a
    // keyboard yet. A named keyboard that has gone ends with kExitFailed below.
    if (keyboard.selector.empty() && GoneBeforeTheTransfer(keyboard)) {
        throw ToolError("no " + keyboard.modelName + " keyboard attached (" + reason + ")", kExitNoDevice);
    }
    throw ToolError(what + " failed: " + reason, kExitFailed);
}

} // namespace

Keyboard Connect(const ToolContext& context, const std::string& selector) {
    // Filled by position: link, selector, listedFirst, modelName, lastError, lastDevice. A field
    // added to the middle of Keyboard shifts the values here.
    Keyboard keyboard{
        std::make_shared<const KeyboardLink>(context.profile.model), selector, {}, context.modelName, {}, {}};
    const auto attached = keyboard.link->Devices();
    // Must come before the default is taken below, which is dereferenced without a check of its
    // own.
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
    keyboard.selector = ResolveSelector(attached, selector, context.modelName);
    return keyboard;
}

std::string ResolveSelector(const std::vector<DeviceInfo>& attached, const std::string& given,
                            const std::string& modelName) {
    const std::string hint = " (see 'kitctl --model " + modelName + " devices')";
    const auto named = DevicesNamed(attached, given);
    if (named.empty()) {
        throw ToolError("no keyboard '" + given + "' attached" + hint, kExitNoDevice);
    }
    if (named.size() > 1) {
        // Lists the matches for the message, with a comma only from the second on: two matches
        // print as "first, second".
        std::string which;
        for (const DeviceInfo& info : named) {
            which += (which.empty() ? "" : ", ") + info.selector;
        }
        throw ToolError("'" + given + "' names " + std::to_string(named.size()) + " keyboards (" + which +
                            "); name one by its usb: port or selector" + hint,
                        kExitUsage);
    }
    // The listed selector is returned, not the name as given: Attached compares selectors exactly,
    // so a name such as "serial:X" would never match there.
    return named.front().selector;
}

void KeepUsedKeyboard(Keyboard& keyboard) {
    // A selector that is already set, by name or by an earlier transfer, is final; this also makes
    // repeated calls harmless.
    if (!keyboard.selector.empty()) {
        return;
    }
    const std::string used = keyboard.lastDevice;
    // Nothing was opened: the selector stays empty, which ThrowTransferFailure needs to tell that
    // no keyboard was ever reached.
    if (used.empty()) {
        return;
    }
    keyboard.selector = used;
    if (used == keyboard.listedFirst) {
        return;
    }
    std::cerr << "kitctl: using the keyboard " << used;
    // Lists the keyboards afresh, because the list from Connect may be out of date: the one listed
    // first may have gone, or may still be attached but have been passed over. Only the first case
    // adds the note.
    if (!Attached(keyboard.link->Devices(), keyboard.listedFirst)) {
        std::cerr << " (" << keyboard.listedFirst << ", listed first, is gone)";
    }
    std::cerr << '\n';
}

bool GoneBeforeTheTransfer(const Keyboard& keyboard) {
    // A device name here means the library did open a keyboard, so the transfer failed later,
    // whatever is attached now.
    if (!keyboard.lastDevice.empty()) {
        return false;
    }
    const auto attached = keyboard.link->Devices();
    return keyboard.selector.empty() ? attached.empty() : !Attached(attached, keyboard.selector);
}

namespace {

// The library's callbacks for one transfer of keyboard.
TransferCallbacks CallbacksFor(Keyboard& keyboard, const OnOpened& opened, const OnProgress& progress) {
    TransferCallbacks callbacks;
    // Holds keyboard by reference, so it must outlive the transfer, while opened is copied. The
    // order matters: KeepUsedKeyboard reads lastDevice, and the caller's opened may read the
    // selector that it fixes.
    callbacks.opened = [&keyboard, opened](const std::string& selector) {
        keyboard.lastDevice = selector;
        KeepUsedKeyboard(keyboard);
        if (opened) {
            opened();
        }
    };
    callbacks.progress = progress;
    return callbacks;
}

// Copies the report into keyboard on success as well as on failure, so the message of an earlier
// failure does not linger in lastError.
bool Ended(Keyboard& keyboard, const TransferReport& report) {
    keyboard.lastDevice = report.device;
    keyboard.lastError = report.message;
    return report.ok;
}

} // namespace

bool TransferWrite(Keyboard& keyboard, const DeviceImage& image, const OnOpened& opened, const OnProgress& progress) {
    // Until the library names a keyboard, lastDevice stays empty, so that the one from the
    // previous transfer is not taken for this one's.
    keyboard.lastDevice.clear();
    return Ended(keyboard, keyboard.link->Write(keyboard.selector, image, CallbacksFor(keyboard, opened, progress)));
}

bool TransferRead(Keyboard& keyboard, const ModelProfile& profile, DeviceImage& image, const OnOpened& opened,
                  const OnProgress& progress) {
    keyboard.lastDevice.clear();
    return Ended(keyboard, keyboard.link->Read(keyboard.selector, profile.packetCount, image,
                                               CallbacksFor(keyboard, opened, progress)));
}

bool TransferQuery(Keyboard& keyboard, const ModelProfile& profile, StoredImage& stored, const OnOpened& opened) {
    keyboard.lastDevice.clear();
    // A query passes an empty progress callback: it has no progress to show.
    return Ended(keyboard, keyboard.link->Query(keyboard.selector, profile.packetCount, stored,
                                                CallbacksFor(keyboard, opened, {})));
}

bool HoldsImage(const StoredImage& stored, const DeviceImage& image) {
    // Without an answer the size and checksum mean nothing, so that is tested first. The size
    // comes next, which spares computing the checksum of image when the lengths already differ.
    return stored.answered && stored.bytes == image.size() && stored.crc == Crc32(image);
}

StoredImage QueryKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what) {
    StoredImage stored;
    // Only a failed transfer throws. A keyboard that does not know the question comes back with
    // answered false, which the caller has to check before using the checksum.
    if (!TransferQuery(keyboard, profile, stored, {})) {
        ThrowTransferFailure(keyboard, what);
    }
    return stored;
}

DeviceImage ReadKeyboard(Keyboard& keyboard, const ModelProfile& profile, const std::string& what) {
    DeviceImage image;
    // The selector may still be empty at this point; the opened callback below sets the label
    // again once the keyboard is known.
    ProgressBar bar = ProgressBar::Standard("reading " + keyboard.selector);
    const bool ok = TransferRead(
        keyboard, profile, image, [&] { bar.SetLabel("reading " + keyboard.selector); },
        [&](int percent) { bar.Show(percent); });
    // Ends the bar on both outcomes, before a failure is thrown and reported.
    bar.Finish();
    if (!ok) {
        ThrowTransferFailure(keyboard, what);
    }
    return image;
}

KeyConfig ReadKeyboardConfig(const ToolContext& context, const std::string& selector) {
    Keyboard keyboard = Connect(context, selector);
    const DeviceImage image = ReadKeyboard(keyboard, context.profile, "read");
    // The image is unpacked over the start-up configuration, so anything the image does not carry
    // keeps its start-up value.
    const auto loaded = StartUpConfig(context.profile);
    UnpackDeviceImage(image, context.profile, loaded->config);
    return loaded->config;
}

} // namespace kit::ctl
