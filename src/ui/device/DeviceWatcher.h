#pragma once
// Which keyboard the device library uses (the selected one, or else the first attached that this
// user may open, or else the first attached) and whether it can be used: tells the window when
// it comes and goes, and when it is attached but closed to this user. Safe to use from any
// thread.
#include "device/DeviceTransport.h"

#include <mutex>
#include <optional>
#include <string>

class QObject;

namespace kit {

class DeviceWatcher {
public:
    explicit DeviceWatcher(DeviceTransport& transport) : transport_(transport) {}

    // Reports to window from now on. The window starts off-line: an attached keyboard is
    // announced at the next Poll.
    void Watch(QObject* window);
    // Reports to nobody any more: once this returns, Poll posts nothing.
    void StopWatching();
    // Uses the keyboard with this selector; an empty one means the first attached.
    void Select(const std::string& selector);
    // The selector Select was given last (empty: the first attached).
    std::string Selected();
    // The keyboard to use now, if any.
    std::optional<DeviceInfo> Chosen();
    // Looks for the keyboard to use and posts UM_USB_ONLINE / UM_USB_OFFLINE when it came or
    // went, UM_USB_NO_ACCESS when it is there but this user may not open it (and
    // UM_USB_OFFLINE once more when that keyboard is gone).
    void Poll();

private:
    enum class State { Absent, Closed, Usable };

    void Report(State state);

    DeviceTransport& transport_;
    std::mutex mutex_;
    QObject* window_ = nullptr;
    bool reportedOnline_ = false;
    State lastState_ = State::Absent;
    bool toldClosed_ = false;
    std::string selector_;
};

} // namespace kit
