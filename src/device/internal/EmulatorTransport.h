#pragma once
// Emulated keyboards (kitemu) of the given models, found in the user's runtime folder.
#include "device/DeviceTransport.h"

namespace kit {

class EmulatorTransport final : public DeviceTransport {
public:
    // modelNames: lower case, as kitemu names its sockets ("tallow").
    explicit EmulatorTransport(std::vector<std::string> modelNames) : modelNames_(std::move(modelNames)) {}

    std::vector<DeviceInfo> Enumerate() override;
    std::unique_ptr<DeviceLink> Open(const std::string& selector, std::string& error) override;
    bool Handles(const std::string& selector) const override;

    static constexpr std::string_view kPrefix = "emu:";

private:
    bool Wanted(const std::string& modelName) const;

    std::vector<std::string> modelNames_;
};

} // namespace kit
