#include "device/internal/UsbIds.h"

#include <cstdlib>
#include <string>

namespace kit {
namespace {

std::optional<std::uint16_t> ParseHex16(std::string_view text) {
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    std::uint16_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    return value;
}

std::optional<UsbId> FromEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? ParseUsbId(value) : std::nullopt;
}

} // namespace

UsbId DefaultUsbId(Model model) {
    const ModelProfile& profile = ProfileFor(model);
    return {profile.usbVendor, profile.usbProduct};
}

std::optional<UsbId> ParseUsbId(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto vendor = ParseHex16(text.substr(0, colon));
    const auto product = ParseHex16(text.substr(colon + 1));
    if (!vendor || !product) {
        return std::nullopt;
    }
    return UsbId{*vendor, *product};
}

UsbId UsbIdFor(Model model) {
    std::string name = "KIT_USB_ID_";
    for (char c : ProfileFor(model).modelName) {
        name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (auto id = FromEnvironment(name)) {
        return *id;
    }
    if (auto id = FromEnvironment("KIT_USB_ID")) {
        return *id;
    }
    return DefaultUsbId(model);
}

} // namespace kit
