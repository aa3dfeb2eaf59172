#include "device/internal/HidTransport.h"

#include "device/internal/HidLink.h"

#include <algorithm>
#include <unistd.h>

namespace kit {
namespace {

constexpr std::string_view kPermissionHint =
    "install the udev rule 70-keyboardkit.rules (the package or cmake --install puts it in place), then unplug "
    "and replug the keyboard, or log in at the computer's own seat";

bool MayOpen(const std::string& path) {
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

std::string HexId(UsbId id) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
    return text;
}

// A keyboard is a composite device: only its programming interface is ours to open. Where the
// backend could not read the report descriptor (usage page 0), the interface number tells.
bool IsProgrammingInterface(const HidDeviceEntry& entry) {
    if (entry.usagePage == 0) {
        return entry.interfaceNumber == proto::kVendorInterfaceNumber;
    }
    return entry.usagePage == proto::kVendorUsagePage && entry.usage == proto::kVendorUsage;
}

// The serial number and port, where known, are in the description too, for people reading the list.
DeviceInfo Describe(const HidTransport::Target& target, const HidDeviceEntry& entry) {
    const std::string& path = entry.path;
    std::string where = "USB " + HexId(target.id);
    if (!entry.serial.empty()) {
        where += ", serial " + entry.serial;
    }
    if (!entry.port.empty()) {
        where += ", port " + entry.port;
    }
    const std::string selector = std::string(HidTransport::kPrefix) + path;
    DeviceInfo info{selector,   target.modelName + " keyboard (" + where + ") at " + path, MayOpen(path), entry.serial,
                    entry.port, StableIdentity(entry.serial, entry.port, selector)};
    if (!info.mayOpen) {
        info.description += " [no permission: " + std::string(kPermissionHint) + "]";
    }
    return info;
}

} // namespace

std::vector<DeviceInfo> HidTransport::Enumerate() {
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> found;
    for (const auto& target : targets_) {
        for (const auto& entry : api_->Enumerate(target.id.vendor, target.id.product)) {
            if (IsProgrammingInterface(entry)) {
                found.push_back(Describe(target, entry));
            }
        }
    }
    // A node with several collections is listed once for each; two models may share IDs.
    std::sort(found.begin(), found.end(),
              [](const DeviceInfo& a, const DeviceInfo& b) { return a.selector < b.selector; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const DeviceInfo& a, const DeviceInfo& b) { return a.selector == b.selector; }),
                found.end());
    return found;
}

std::unique_ptr<DeviceLink> HidTransport::Open(const std::string& selector, std::string& error) {
    std::lock_guard lock(mutex_);
    const std::string path = selector.substr(kPrefix.size());
    std::string reason;
    HidApi::Handle handle = api_->Open(path, reason);
    if (handle == nullptr) {
        error = "cannot open " + path + ": " + reason;
        if (reason == kPermissionDenied) {
            error += " (" + std::string(kPermissionHint) + ")";
        }
        return nullptr;
    }
    return std::make_unique<HidLink>(api_, handle);
}

bool HidTransport::Handles(const std::string& selector) const {
    return selector.starts_with(kPrefix);
}

} // namespace kit
