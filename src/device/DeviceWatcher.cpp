#include "device/DeviceWatcher.h"

#include "device/DeviceMessages.h"
#include "device/WindowMessage.h"

#include <algorithm>

namespace kit {

void DeviceWatcher::Watch(QObject* window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    reportedOnline_ = false;
}

void DeviceWatcher::StopWatching() {
    std::lock_guard lock(mutex_);
    window_ = nullptr;
}

void DeviceWatcher::Select(const std::string& selector) {
    std::lock_guard lock(mutex_);
    selector_ = selector;
}

std::optional<DeviceInfo> DeviceWatcher::Chosen() {
    const auto devices = transport_.Enumerate();
    std::string wanted;
    {
        std::lock_guard lock(mutex_);
        wanted = selector_;
    }
    if (wanted.empty()) {
        return devices.empty() ? std::nullopt : std::optional(devices.front());
    }
    auto found =
        std::find_if(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.selector == wanted; });
    return found != devices.end() ? std::optional(*found) : std::nullopt;
}

void DeviceWatcher::Poll() {
    const bool online = Chosen().has_value();
    std::lock_guard lock(mutex_);
    if (window_ != nullptr && online != reportedOnline_) {
        reportedOnline_ = online;
        PostWindowMessage(window_, online ? UM_USB_ONLINE : UM_USB_OFFLINE);
    }
}

} // namespace kit
