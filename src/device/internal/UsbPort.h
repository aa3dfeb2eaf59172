#pragma once
// Where a hidraw node's keyboard is plugged in, as sysfs names the USB port path ("1-1" on root
// hub port 1 of bus 1, "3-2.4" on port 4 of a hub in port 2 of bus 3). The name stays with the
// port, not with the keyboard or the node: the same keyboard in another port has another.
#include <string>
#include <string_view>

namespace kit {

// The port path in a sysfs device path (the target of /sys/class/hidraw/hidrawN): the last
// folder named BUS-PORT[.PORT...] above the node, that of the USB device its interface belongs
// to. Empty when there is none: a node not on USB (uhid, Bluetooth).
std::string UsbPortInSysfsPath(std::string_view devicePath);

// The port path of the hidraw node at devNode ("/dev/hidraw3"), read from sysfs; empty when the
// node is not on USB or sysfs does not say.
std::string UsbPortOfHidraw(const std::string& devNode);

} // namespace kit
