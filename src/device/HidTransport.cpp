/*
 * Finds USB keyboards through the HID API and opens them as links. Enumerate builds each selector
 * as kPrefix plus the device path; Handles recognises that prefix and Open cuts it off again to
 * regain the path. One mutex keeps listing and opening from overlapping.
 */
#include "device/HidTransport.h"

#include "device/HidLink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kit {
namespace {

bool MayOpen(const std::string& path) {
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

std::string HexId(UsbId id) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
    return text;
}

} // namespace

std::vector<DeviceInfo> HidTransport::Enumerate() {
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> found;
    for (const auto& target : targets_) {
        for (const auto& entry : api_->Enumerate(target.id.vendor, target.id.product)) {
            std::string description = target.modelName + " keyboard (USB " + HexId(target.id) + ") at " + entry.path;
            if (!MayOpen(entry.path)) {
                description += " [no permission: install the udev rule 70-keyboardkit.rules]";
            }
            found.push_back({std::string(kPrefix) + entry.path, description});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const DeviceInfo& a, const DeviceInfo& b) { return a.selector < b.selector; });
    // unique drops only adjacent equals, so the sort has to come first.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::unique_ptr<DeviceLink> HidTransport::Open(const std::string& selector, std::string& error) {
    std::lock_guard lock(mutex_);
    // Nothing here checks the prefix, so callers need Handles to be true first; substr throws
    // std::out_of_range for a selector shorter than kPrefix.
    const std::string path = selector.substr(kPrefix.size());
    HidApi::Handle handle = api_->Open(path);
    if (handle == nullptr) {
        // access is asked afresh so that errno describes this path; a node that has vanished gives
        // ENOENT and takes the general message below.
        if (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
            error = "no permission to open " + path +
                    ": install the udev rule 70-keyboardkit.rules (the package or cmake --install puts it in "
                    "place), then unplug and replug the keyboard";
        } else {
            error = "cannot open " + path + ": " + api_->Error(nullptr);
        }
        return nullptr;
    }
    return std::make_unique<HidLink>(api_, handle);
}

bool HidTransport::Handles(const std::string& selector) const {
    return selector.starts_with(kPrefix);
}

} // namespace kit
