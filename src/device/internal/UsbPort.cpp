#include "device/internal/UsbPort.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace kit {
namespace {

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1-1", "3-2.4": a bus number, a dash, then port numbers joined by dots. An interface
// ("1-1:1.0") and a root hub ("usb1") are not.
bool IsPortPath(std::string_view name) {
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !IsDigits(name.substr(0, dash))) {
        return false;
    }
    std::string_view ports = name.substr(dash + 1);
    for (;;) {
        const auto dot = ports.find('.');
        if (!IsDigits(ports.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        ports.remove_prefix(dot + 1);
    }
}

} // namespace

std::string UsbPortInSysfsPath(std::string_view devicePath) {
    std::string found;
    while (!devicePath.empty()) {
        const auto slash = devicePath.find('/');
        const std::string_view name = devicePath.substr(0, slash);
        if (IsPortPath(name)) {
            found = name; // the deepest one: a hub's own port path stands above its keyboards'
        }
        if (slash == std::string_view::npos) {
            break;
        }
        devicePath.remove_prefix(slash + 1);
    }
    return found;
}

std::string UsbPortOfHidraw(const std::string& devNode) {
    const auto slash = devNode.rfind('/');
    const std::string link = "/sys/class/hidraw/" + devNode.substr(slash == std::string::npos ? 0 : slash + 1);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) {
        return {};
    }
    return UsbPortInSysfsPath(std::string_view(target, static_cast<std::size_t>(length)));
}

} // namespace kit
