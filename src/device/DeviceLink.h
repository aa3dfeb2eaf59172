#pragma once
// One opened keyboard: 64-byte reports in both directions, report[0] being the report ID.
#include "protocol/Protocol.h"

#include <chrono>
#include <string>

namespace kit {

enum class LinkResult {
    Ok,
    Timeout, // nothing within the time given; the link is still usable
    Gone,    // the keyboard went away
    Error,   // anything else; Error() says what
};

class DeviceLink {
public:
    virtual ~DeviceLink() = default;

    // Sends one output report, waiting up to timeout for the keyboard to take it. Timeout: it has
    // not taken it yet; sending the same report again goes on waiting for that one.
    virtual LinkResult Send(const proto::Report& report, std::chrono::milliseconds timeout) = 0;
    // Waits up to timeout for one input report of exactly 64 bytes.
    virtual LinkResult Receive(proto::Report& report, std::chrono::milliseconds timeout) = 0;
    // Discards input reports that are already waiting (left over from an earlier transfer).
    virtual void Drain() = 0;
    // What went wrong with the last Gone or Error result.
    virtual std::string Error() const = 0;
    // Whether the keyboard answered that another program is using it: Error() then says so
    // whole, whichever step of the transfer it ended.
    virtual bool Busy() const { return false; }
};

} // namespace kit
