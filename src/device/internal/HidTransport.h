#pragma once
// Keyboards on USB, reached through hidapi's hidraw backend.
#include "device/DeviceTransport.h"
#include "device/internal/HidApi.h"
#include "device/internal/UsbIds.h"

#include <mutex>

namespace kit {

class HidTransport final : public DeviceTransport {
public:
    struct Target {
        UsbId id;
        std::string modelName;
    };

    HidTransport(std::vector<Target> targets, std::shared_ptr<HidApi> api)
        : targets_(std::move(targets)), api_(std::move(api)) {}

    std::vector<DeviceInfo> Enumerate() override;
    std::unique_ptr<DeviceLink> Open(const std::string& selector, std::string& error) override;
    bool Handles(const std::string& selector) const override;

    static constexpr std::string_view kPrefix = "hid:";

private:
    std::vector<Target> targets_;
    std::shared_ptr<HidApi> api_;
    std::mutex mutex_;
};

} // namespace kit
