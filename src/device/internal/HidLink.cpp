#include "device/internal/HidLink.h"

namespace kit {

HidLink::HidLink(std::shared_ptr<HidApi> api, HidApi::Handle handle)
    : api_(std::move(api)), handle_(handle),
      writer_(
          [api = api_, handle](const proto::Report& report) {
              // Numbered reports: the buffer is the report ID followed by the 63 payload bytes,
              // and hidraw passes it on as it is.
              ReportWriter::Written written;
              written.bytes = api->Write(handle, report.data(), report.size(), written.error);
              return written;
          },
          [api = api_, handle] { api->Close(handle); }) {}

LinkResult HidLink::Send(const proto::Report& report, std::chrono::milliseconds timeout) {
    const auto outcome = writer_.Write(report, timeout);
    if (!outcome) {
        return LinkResult::Timeout; // still being written: a send of the same report waits on for it
    }
    if (outcome->unstarted) {
        error_ = outcome->error;
        return LinkResult::Error;
    }
    const int written = outcome->bytes;
    if (written < 0) {
        error_ = "the keyboard did not take a report: " + outcome->error;
        return LinkResult::Gone;
    }
    if (static_cast<std::size_t>(written) != report.size()) {
        error_ = "the keyboard took " + std::to_string(written) + " of 64 bytes of a report";
        return LinkResult::Error;
    }
    return LinkResult::Ok;
}

LinkResult HidLink::Receive(proto::Report& report, std::chrono::milliseconds timeout) {
    // One byte more than a report so that an oversized report is noticed, not cut silently.
    std::uint8_t buffer[proto::kReportSize + 1] = {};
    const int got = api_->Read(handle_, buffer, sizeof buffer, static_cast<int>(timeout.count()));
    if (got < 0) {
        error_ = "the keyboard stopped answering: " + api_->Error(handle_);
        return LinkResult::Gone;
    }
    if (got == 0) {
        return LinkResult::Timeout;
    }
    if (static_cast<std::size_t>(got) != proto::kReportSize) {
        error_ = "the keyboard sent a report of " + std::to_string(got) + " bytes instead of 64";
        return LinkResult::Error;
    }
    std::copy(buffer, buffer + proto::kReportSize, report.begin());
    return LinkResult::Ok;
}

void HidLink::Drain() {
    std::uint8_t buffer[proto::kReportSize + 1];
    // Bounded: a keyboard that streams without end must not keep us here.
    for (int i = 0; i < 4096 && api_->Read(handle_, buffer, sizeof buffer, 0) > 0; ++i) {
    }
}

} // namespace kit
