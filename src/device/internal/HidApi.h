#pragma once
// The few hidapi calls the USB transport makes, behind an interface so that tests can stand
// in for the hidraw layer. The conventions are hidapi's (hidraw backend):
// - the keyboard uses numbered reports, so every buffer starts with the report ID: Write()
//   takes ID + 63 bytes, Read() returns ID + 63 bytes;
// - Write() returns the number of bytes written, or -1 on error with the reason in its error
//   argument. It may block until the keyboard has taken the report (on hidraw, up to the
//   kernel's own USB time-out), and it may run on another thread than the other calls on the
//   same handle, one write at a time (Close waits until no write runs);
// - Read() returns the number of bytes read, 0 when the timeout passed without a report, or
//   -1 on error (the device was unplugged, for one);
// - Open() returns null on failure and says why in its error argument ("permission denied",
//   "no such device", "busy"), read right after the failing call; Error() describes the last
//   failure of an open handle.
// - Enumerate() lists one entry per top-level collection of each node: a node whose report
//   descriptor holds several collections comes once for each. usagePage and usage are 0 where
//   the backend cannot read the descriptor (older hidraw backends); interfaceNumber is the USB
//   interface's bInterfaceNumber, -1 when not known. serial is the USB serial number as the
//   kernel has it (HID_UNIQ), empty when the keyboard has none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct HidDeviceEntry {
    std::string path; // "/dev/hidraw3"
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string productName;
    std::string serial;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    int interfaceNumber = -1;
    std::string port{}; // the USB port path ("1-1", "3-2.4"), from sysfs; empty when not on USB
};

class HidApi {
public:
    using Handle = void*;
    virtual ~HidApi() = default;

    virtual std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendor, std::uint16_t product) = 0;
    virtual Handle Open(const std::string& path, std::string& error) = 0;
    virtual void Close(Handle handle) = 0;
    virtual int Write(Handle handle, const std::uint8_t* data, std::size_t length, std::string& error) = 0;
    virtual int Read(Handle handle, std::uint8_t* data, std::size_t length, int milliseconds) = 0;
    virtual std::string Error(Handle handle) = 0;
};

// Why a node could not be opened, in the words Open() uses: "permission denied" (EACCES, EPERM),
// "no such device" (ENOENT, ENODEV, ENXIO), "busy" (EBUSY), else the system's own text.
std::string OpenFailureReason(int errorNumber);
inline constexpr std::string_view kPermissionDenied = "permission denied";

// hidapi itself (hidraw backend), initialised once for the process.
std::shared_ptr<HidApi> SystemHidApi();

} // namespace kit
