#pragma once
// A connection to an emulated keyboard: a SOCK_SEQPACKET Unix-domain socket that carries one
// 64-byte report per message, report ID first, exactly as hidraw would.
#include "device/DeviceLink.h"

#include <memory>

namespace kit {

class EmulatorLink final : public DeviceLink {
public:
    explicit EmulatorLink(int fd) : fd_(fd) {}
    ~EmulatorLink() override;
    EmulatorLink(const EmulatorLink&) = delete;
    EmulatorLink& operator=(const EmulatorLink&) = delete;

    // Connects to the socket at path; null with the reason in error on failure.
    static std::unique_ptr<EmulatorLink> Connect(const std::string& path, std::string& error);

    LinkResult send(const proto::Report& report, std::chrono::milliseconds timeout) override;
    LinkResult receive(proto::Report& report, std::chrono::milliseconds timeout) override;
    void drain() override;
    std::string error() const override { return error_; }

private:
    LinkResult wait(short events, std::chrono::milliseconds timeout);

    int fd_;
    std::string error_;
};

} // namespace kit
