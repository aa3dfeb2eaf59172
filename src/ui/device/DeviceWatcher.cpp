#include "ui/device/DeviceWatcher.h"

#include "device/KeyboardLink.h"
#include "ui/device/DeviceMessages.h"
#include "ui/platform/WindowMessage.h"

namespace kit {

void DeviceWatcher::Watch(QObject* window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    reportedOnline_ = false;
    lastState_ = State::Absent;
    toldClosed_ = false;
}

void DeviceWatcher::StopWatching() {
    std::lock_guard lock(mutex_);
    window_ = nullptr;
}

void DeviceWatcher::Select(const std::string& selector) {
    std::lock_guard lock(mutex_);
    selector_ = selector;
}

std::string DeviceWatcher::Selected() {
    std::lock_guard lock(mutex_);
    return selector_;
}

std::optional<DeviceInfo> DeviceWatcher::Chosen() {
    const auto devices = transport_.Enumerate();
    return ChooseDevice(devices, Selected());
}

void DeviceWatcher::Poll() {
    const auto chosen = Chosen();
    Report(!chosen ? State::Absent : chosen->mayOpen ? State::Usable : State::Closed);
}

void DeviceWatcher::Report(State state) {
    std::lock_guard lock(mutex_);
    const bool closedTwice = state == State::Closed && lastState_ == State::Closed;
    // The window was told that a closed keyboard is there; it must also learn when it is gone.
    const bool closedGone = state == State::Absent && toldClosed_;
    if (state != State::Closed) {
        toldClosed_ = false;
    }
    lastState_ = state;
    if (window_ == nullptr) {
        return;
    }
    const bool online = state == State::Usable;
    if (online != reportedOnline_ || closedGone) {
        reportedOnline_ = online;
        PostWindowMessage(window_, online ? UM_USB_ONLINE : UM_USB_OFFLINE);
    }
    if (closedTwice && !toldClosed_) {
        toldClosed_ = true;
        PostWindowMessage(window_, UM_USB_NO_ACCESS);
    }
}

} // namespace kit
