#pragma once
// The USB vendor and product ID of each keyboard model. The environment can override them for
// keyboards that carry other IDs: KIT_USB_ID_<MODEL> (e.g. KIT_USB_ID_TALLOW), else KIT_USB_ID,
// each "VVVV:PPPP" in hexadecimal.
#include "model/ModelProfile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

struct UsbId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    friend bool operator==(const UsbId&, const UsbId&) = default;
};

// The built-in IDs (the model profile's), without the environment.
UsbId DefaultUsbId(Model model);
// The IDs in use: the environment's override, else the built-in ones.
UsbId UsbIdFor(Model model);
// "VVVV:PPPP" (hex, case-insensitive); nothing when malformed.
std::optional<UsbId> ParseUsbId(std::string_view text);

} // namespace kit
