#pragma once
// The host side of a transfer over an opened link: writes a whole image and has the keyboard
// check and commit it, or reads the image back into the read layout. Runs on the caller's
// thread (the library's worker) and returns once the transfer has ended one way or another.
#include "device/DeviceLink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kit {

struct TransferControl {
    // A transfer during which nothing moves for this long has failed.
    std::chrono::milliseconds stallTimeout{3000};
    std::function<void(int percent)> progress; // 0..100; 100 only once the transfer succeeded
    std::function<bool()> cancelled;           // polled at least every 100 ms
};

struct TransferOutcome {
    bool ok = false;
    bool cancelled = false;
    std::string message; // why it failed
};

class ImageTransfer {
public:
    ImageTransfer(DeviceLink& link, TransferControl control) : link_(link), control_(std::move(control)) {}

    // image: packetCount x 64 bytes.
    TransferOutcome write(std::span<const std::uint8_t> image);
    // Fills readImage (packetCount x 64 bytes: each slot the report ID, then packet bytes
    // 0..62) only when the whole image arrived and checked out.
    TransferOutcome read(int packetCount, std::vector<std::uint8_t>& readImage);

private:
    LinkResult send(const proto::Report& report);
    // Waits for the keyboard's status about opcode; other input is skipped.
    LinkResult awaitStatus(std::uint8_t opcode, proto::StatusReport& status);
    LinkResult receive(proto::Report& report);
    template <typename Attempt> LinkResult waitInSlices(Attempt&& attempt);
    TransferOutcome fail(LinkResult result, const std::string& during);
    void progress(std::size_t done, std::size_t total);
    void abort();

    DeviceLink& link_;
    TransferControl control_;
    int lastPercent_ = -1;
};

} // namespace kit
