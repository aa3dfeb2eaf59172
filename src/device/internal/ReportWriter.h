#pragma once
// Writes output reports on a thread of its own, so that the transfer can stop waiting for a
// write at its own time-outs. A hidraw write blocks until the keyboard has taken the report over
// USB or the kernel's own time-out (5 s) has passed: poll() always calls a hidraw node writable,
// and O_NONBLOCK does not shorten the write. One write runs at a time.
#include "protocol/Protocol.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kit {

class ReportWriter {
public:
    struct Written {
        int bytes = -1;         // as write(2): the bytes taken, or -1
        std::string error;      // why, when bytes is -1
        bool unstarted = false; // the write could not even be started (no thread for it)
    };
    // Runs on the writer's thread; may block.
    using WriteFunction = std::function<Written(const proto::Report& report)>;
    // Releases what the writes use; runs once, when no write runs any more.
    using CloseFunction = std::function<void()>;

    ReportWriter(WriteFunction write, CloseFunction close);
    // Does not wait for a write still blocked: its thread closes once the write has returned.
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Writes report and waits up to timeout for the write to end. Nothing when it has not ended
    // by then: it goes on, and a call with the same report waits for that write again instead of
    // starting another; a call with another report first waits for it to end.
    std::optional<Written> Write(const proto::Report& report, std::chrono::milliseconds timeout);

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_; // the thread's too: it may outlive the writer
    std::thread thread_;             // started by the first write
};

} // namespace kit
