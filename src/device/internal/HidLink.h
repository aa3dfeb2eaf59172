#pragma once
// One keyboard opened through hidapi. Owns the handle. Reports are written on a thread of the
// link's own (ReportWriter), so that a send ends at the time-out it is given.
#include "device/DeviceLink.h"
#include "device/internal/HidApi.h"
#include "device/internal/ReportWriter.h"

#include <memory>

namespace kit {

class HidLink final : public DeviceLink {
public:
    HidLink(std::shared_ptr<HidApi> api, HidApi::Handle handle);
    // Closes the handle, or leaves that to the writer's thread while a write is still blocked.
    ~HidLink() override = default;
    HidLink(const HidLink&) = delete;
    HidLink& operator=(const HidLink&) = delete;

    LinkResult Send(const proto::Report& report, std::chrono::milliseconds timeout) override;
    LinkResult Receive(proto::Report& report, std::chrono::milliseconds timeout) override;
    void Drain() override;
    std::string Error() const override { return error_; }

private:
    std::shared_ptr<HidApi> api_;
    HidApi::Handle handle_;
    std::string error_;
    ReportWriter writer_;
};

} // namespace kit
