#pragma once
// A connection to an emulated keyboard: a SOCK_SEQPACKET Unix-domain socket that carries one
// 64-byte report per message, report ID first, exactly as hidraw would.
#include "device/DeviceLink.h"

#include <memory>
#include <sys/types.h>

namespace kit {

class EmulatorLink final : public DeviceLink {
public:
    explicit EmulatorLink(int fd) : fd_(fd) {}
    ~EmulatorLink() override;
    EmulatorLink(const EmulatorLink&) = delete;
    EmulatorLink& operator=(const EmulatorLink&) = delete;

    // Connects to the socket at path; null with the reason in error on failure. refused, if
    // given, tells whether nothing listens there any more (a socket left by an ended emulator).
    static std::unique_ptr<EmulatorLink> Connect(const std::string& path, std::string& error, bool* refused = nullptr);

    LinkResult Send(const proto::Report& report, std::chrono::milliseconds timeout) override;
    LinkResult Receive(proto::Report& report, std::chrono::milliseconds timeout) override;
    void Drain() override;
    std::string Error() const override { return error_; }
    bool Busy() const override { return busy_; }

private:
    LinkResult Wait(short events, std::chrono::milliseconds timeout);
    bool HungUp();
    // A busy keyboard answers a new connection with a Busy status and closes it: remembered, so
    // that the transfer says "busy", not "went away", however far it got.
    void NoteBusy(const std::uint8_t* message, ssize_t size);
    void ReadWhatIsLeft();

    int fd_;
    std::string error_;
    bool busy_ = false;
};

} // namespace kit
