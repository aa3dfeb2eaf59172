/*
 * Picks the keyboard to use and turns repeated polls into messages posted only on a change. Poll
 * takes the choice from Chosen, reduces it to absent, closed or usable, and Report compares that
 * with what the window was last told. The mutex guards the window, the selector and this memory.
 */
#include "device/DeviceWatcher.h"

#include "device/DeviceMessages.h"
#include "device/WindowMessage.h"

#include <algorithm>

namespace kit {

const DeviceInfo* DefaultDevice(const std::vector<DeviceInfo>& attached) {
    auto usable = std::find_if(attached.begin(), attached.end(), [](const DeviceInfo& d) { return d.mayOpen; });
    if (usable != attached.end()) {
        return &*usable;
    }
    return attached.empty() ? nullptr : &attached.front();
}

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

std::optional<DeviceInfo> DeviceWatcher::Chosen() {
    // Enumerate runs before the mutex is taken, so a slow listing does not hold up Watch, Select
    // or StopWatching.
    const auto devices = transport_.Enumerate();
    std::string wanted;
    {
        std::lock_guard lock(mutex_);
        wanted = selector_;
    }
    if (wanted.empty()) {
        const DeviceInfo* first = DefaultDevice(devices);
        return first != nullptr ? std::optional(*first) : std::nullopt;
    }
    auto found =
        std::find_if(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.selector == wanted; });
    // A selected keyboard that is not attached gives nothing; there is no fall back to another
    // one.
    return found != devices.end() ? std::optional(*found) : std::nullopt;
}

void DeviceWatcher::Poll() {
    const auto chosen = Chosen();
    Report(!chosen ? State::Absent : chosen->mayOpen ? State::Usable : State::Closed);
}

void DeviceWatcher::Report(State state) {
    std::lock_guard lock(mutex_);
    // Must be read before lastState_ is overwritten. Polls of Usable, Closed, Closed, Closed post
    // UM_USB_ONLINE, UM_USB_OFFLINE, UM_USB_NO_ACCESS and then nothing.
    const bool closedTwice = state == State::Closed && lastState_ == State::Closed;
    if (state != State::Closed) {
        toldClosed_ = false;
    }
    lastState_ = state;
    if (window_ == nullptr) {
        return;
    }
    const bool online = state == State::Usable;
    if (online != reportedOnline_) {
        reportedOnline_ = online;
        // Posted with the mutex held, which is what lets StopWatching promise silence once it
        // returns.
        PostWindowMessage(window_, online ? UM_USB_ONLINE : UM_USB_OFFLINE);
    }
    if (closedTwice && !toldClosed_) {
        toldClosed_ = true;
        PostWindowMessage(window_, UM_USB_NO_ACCESS);
    }
}

} // namespace kit
