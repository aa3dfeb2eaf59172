#pragma once
// The JSON forms of the keyboard commands, for scripts and configuration management
// (`devices --json`, `write --json`; schema in docs/kitctl.md).
#include "FleetWrite.h"

#include "device/DeviceTransport.h"

#include <string>
#include <vector>

namespace kit::ctl {

// Version of the keyboard commands' JSON; raised only when a field changes meaning or goes away.
inline constexpr int kKeyboardSchemaVersion = 1;

std::string FormatDevicesJson(const std::vector<DeviceInfo>& attached, const std::string& modelName);

// inputName as messages show it (escaped); readBack as asked on the command line.
std::string FormatWriteJson(const std::vector<KeyboardOutcome>& outcomes, const std::string& modelName,
                            const std::string& inputName, bool readBack);

} // namespace kit::ctl
