// Where a keyboard is plugged in, from the sysfs path of its hidraw node, and which keyboard a
// selector chooses by the names that stay when it is plugged in again.
#include "device/internal/UsbPort.h"
#include "device/KeyboardLink.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(UsbPortTest, IsTheUsbDeviceAboveTheNodesInterface) {
    const std::pair<const char*, const char*> cases[] = {
        {"../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.1/0003:F055:4B03.0001/hidraw/hidraw0", "1-1"},
        // Behind a hub: the keyboard's own port, not the hub's.
        {"../../devices/pci0000:00/0000:00:14.0/usb3/3-2/3-2.4/3-2.4:1.1/0003:F055:4B03.0007/hidraw/hidraw3", "3-2.4"},
        {"../../devices/pci0000:00/0000:00:14.0/usb2/2-10/2-10.3/2-10.3.1/2-10.3.1:1.1/0003:F055:4B03.0002/hidraw/"
         "hidraw1",
         "2-10.3.1"},
        // Not on USB: no port.
        {"../../devices/virtual/misc/uhid/0003:F055:4B03.0001/hidraw/hidraw0", ""},
        {"../../devices/platform/AMDI0010:03/i2c-1/i2c-ELAN0001:00/0018:04F3:3147.0001/hidraw/hidraw2", ""},
        {"", ""},
    };
    for (const auto& [path, port] : cases) {
        EXPECT_EQ(UsbPortInSysfsPath(path), port) << path;
    }
    EXPECT_EQ(UsbPortOfHidraw("/dev/hidraw-that-is-not-there"), "");
}

TEST(ChooseDeviceTest, TakesTheStableNamesOfOneKeyboardOnly) {
    const std::vector<DeviceInfo> attached = {
        {"hid:/dev/hidraw0", "a", true, "TILL-1", "1-1", "serial:TILL-1"},
        {"hid:/dev/hidraw1", "b", true, "", "1-2", "usb:1-2"},
        {"hid:/dev/hidraw2", "c", true, "SAME", "1-3", "serial:SAME"},
        {"hid:/dev/hidraw3", "d", true, "SAME", "1-4", "serial:SAME"},
        {"emu:tallow-812", "e", true, "", "", "state:till-2"},
    };
    const std::pair<const char*, const char*> cases[] = {
        {"serial:TILL-1", "hid:/dev/hidraw0"},
        {"usb:1-1", "hid:/dev/hidraw0"},
        {"usb:1-2", "hid:/dev/hidraw1"},
        {"hid:/dev/hidraw1", "hid:/dev/hidraw1"},
        {"usb:1-4", "hid:/dev/hidraw3"},
        {"state:till-2", "emu:tallow-812"},
        {"serial:SAME", ""}, // two keyboards share it: neither
        {"serial:", ""},
        {"usb:1-5", ""},
        {"serial:TILL", ""},
        {"TILL-1", ""},
    };
    for (const auto& [selector, chosen] : cases) {
        const auto device = ChooseDevice(attached, selector);
        EXPECT_EQ(device ? device->selector : "", chosen) << selector;
    }
}

} // namespace
} // namespace kit
