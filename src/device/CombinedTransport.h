#pragma once
// Several transports seen as one: their keyboards listed in the order the transports were
// given (real keyboards before emulated ones by default).
#include "device/DeviceTransport.h"
#include "model/ModelProfile.h"

#include <optional>

namespace kit {

class CombinedTransport final : public DeviceTransport {
public:
    explicit CombinedTransport(std::vector<std::unique_ptr<DeviceTransport>> parts) : parts_(std::move(parts)) {}

    std::vector<DeviceInfo> Enumerate() override;
    std::unique_ptr<DeviceLink> Open(const std::string& selector, std::string& error) override;
    bool Handles(const std::string& selector) const override;

private:
    std::vector<std::unique_ptr<DeviceTransport>> parts_;
};

// USB keyboards, then emulated ones, of one model (or of every model when none is given).
std::unique_ptr<DeviceTransport> DefaultTransport(std::optional<Model> model);

} // namespace kit
