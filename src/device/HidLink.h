/*
 * Carries 64-byte reports over one open hidapi handle and turns hidapi's byte counts into link
 * results, keeping the text of the last failure for Error().
 */
#pragma once
// One keyboard opened through hidapi. Owns the handle.
#include "device/DeviceLink.h"
#include "device/HidApi.h"

#include <memory>

namespace kit {

class HidLink final : public DeviceLink {
public:
    HidLink(std::shared_ptr<HidApi> api, HidApi::Handle handle) : api_(std::move(api)), handle_(handle) {}
    ~HidLink() override { api_->Close(handle_); }
    HidLink(const HidLink&) = delete;
    HidLink& operator=(const HidLink&) = delete;

    LinkResult Send(const proto::Report& report, std::chrono::milliseconds timeout) override;
    LinkResult Receive(proto::Report& report, std::chrono::milliseconds timeout) override;
    void Drain() override;
    std::string Error() const override { return error_; }

private:
    // Shared, so that the library object still exists when the destructor closes the handle.
    std::shared_ptr<HidApi> api_;
    HidApi::Handle handle_;
    std::string error_;
};

} // namespace kit
