#pragma once
// Several transports seen as one: their keyboards listed in the order the transports were
// given (real keyboards before emulated ones by default).
#include "device/DeviceTransport.h"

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

} // namespace kit
