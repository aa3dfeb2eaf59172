#pragma once
// A kind of connection to keyboards (USB, the emulator, none): lists what is attached and
// opens one of them.
#include "device/DeviceLink.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

struct DeviceInfo {
    std::string selector;    // "hid:/dev/hidraw3", "emu:tallow-4711"; stable while attached
    std::string description; // for people: model, path, notes such as a missing permission
    bool mayOpen = true;     // false when this user has no permission to open it
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

// The keyboard used when none is selected: the first this user may open, else the first.
const DeviceInfo* DefaultDevice(const std::vector<DeviceInfo>& attached);

class DeviceTransport {
public:
    virtual ~DeviceTransport() = default;

    // The keyboards attached now, in a stable order (the first is the default choice).
    // Called from the library's worker and from callers' threads: implementations lock.
    virtual std::vector<DeviceInfo> Enumerate() = 0;
    // Opens the keyboard with this selector; on failure returns null and says why in error.
    virtual std::unique_ptr<DeviceLink> Open(const std::string& selector, std::string& error) = 0;
    // Whether selector names a keyboard of this transport (by its prefix).
    virtual bool Handles(const std::string& selector) const = 0;
};

// Sees no keyboard, ever: for a program run without any keyboard support.
class NoDeviceTransport final : public DeviceTransport {
public:
    std::vector<DeviceInfo> Enumerate() override { return {}; }
    std::unique_ptr<DeviceLink> Open(const std::string&, std::string& error) override {
        error = "no keyboard support in this build";
        return nullptr;
    }
    bool Handles(const std::string&) const override { return false; }
};

} // namespace kit
