#pragma once
// A kind of connection to keyboards (USB, the emulator, none): lists what is attached and
// opens one of them.
#include "device/DeviceLink.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct DeviceInfo {
    std::string selector;    // "hid:/dev/hidraw3", "emu:tallow-4711"; stable while attached
    std::string description; // for people: model, path, notes such as a missing permission
    bool mayOpen = true;     // false when this user has no permission to open it
    std::string serial{};    // the USB serial number; empty when the keyboard has none
    std::string port{};      // the USB port path as sysfs names it ("1-1", "3-2.4"); empty off USB
    // A name that outlives replugging and restarts: "serial:X" where the keyboard has a serial
    // number, else "usb:PORT", else an emulated keyboard's "state:NAME" (its state file's name);
    // the selector when there is nothing better.
    std::string identity{};
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

inline constexpr std::string_view kSerialPrefix = "serial:";
inline constexpr std::string_view kUsbPortPrefix = "usb:";
inline constexpr std::string_view kStatePrefix = "state:";

// The stable name of a keyboard with this serial number and port ("serial:X", else "usb:PORT"),
// or fallback when it has neither.
std::string StableIdentity(const std::string& serial, const std::string& port, const std::string& fallback);

// Whether selector names this keyboard: its own selector, its identity, "serial:X" for its serial
// number or "usb:PORT" for its port.
bool SelectorNames(const DeviceInfo& device, const std::string& selector);

// The identity of the keyboard with this selector among those attached; the selector itself when
// it is not among them (gone since).
std::string IdentityOf(const std::vector<DeviceInfo>& attached, const std::string& selector);

// The attached keyboards that selector names, in their order: several when keyboards share a
// serial number.
std::vector<DeviceInfo> DevicesNamed(const std::vector<DeviceInfo>& attached, const std::string& selector);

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
