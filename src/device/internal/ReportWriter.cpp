#include "device/internal/ReportWriter.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace kit {

struct ReportWriter::Shared {
    WriteFunction write;
    CloseFunction close;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<proto::Report> job; // the report being written
    std::optional<Written> result;    // how the last write ended, until a caller takes it
    proto::Report resultReport{};     // the report it wrote
    bool ending = false;              // the writer is gone: close once no write runs
};

ReportWriter::ReportWriter(WriteFunction write, CloseFunction close) : shared_(std::make_shared<Shared>()) {
    shared_->write = std::move(write);
    shared_->close = std::move(close);
}

ReportWriter::~ReportWriter() {
    if (!thread_.joinable()) {
        shared_->close();
        return;
    }
    bool writing = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->ending = true;
        writing = shared_->job.has_value();
    }
    shared_->changed.notify_all();
    if (writing) {
        thread_.detach(); // blocked in the kernel: it closes when the write returns
    } else {
        thread_.join();
    }
}

void ReportWriter::Run(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    while (true) {
        shared->changed.wait(lock, [&] { return shared->job.has_value() || shared->ending; });
        if (!shared->job) {
            break;
        }
        const proto::Report report = *shared->job;
        lock.unlock();
        Written written = shared->write(report);
        lock.lock();
        shared->job.reset();
        shared->result = std::move(written);
        shared->resultReport = report;
        shared->changed.notify_all();
    }
    lock.unlock();
    shared->close();
}

std::optional<ReportWriter::Written> ReportWriter::Write(const proto::Report& report,
                                                         std::chrono::milliseconds timeout) {
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([shared = shared_] { Run(shared); });
        } catch (const std::system_error& error) {
            return Written{-1, std::string("cannot start the thread that writes to the keyboard: ") + error.what(),
                           true};
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(shared_->mutex);
    const auto ended = [this] { return !shared_->job.has_value(); };
    if (!shared_->changed.wait_until(lock, deadline, ended)) {
        return std::nullopt; // an earlier write still runs
    }
    // The write this call repeats ended meanwhile: that is its outcome, not a reason to send
    // the report twice.
    if (shared_->result && shared_->resultReport == report) {
        std::optional<Written> taken = std::move(shared_->result);
        shared_->result.reset();
        return taken;
    }
    shared_->result.reset(); // an earlier write whose caller gave up on it
    shared_->job = report;
    shared_->changed.notify_all();
    if (!shared_->changed.wait_until(lock, deadline, ended)) {
        return std::nullopt;
    }
    std::optional<Written> taken = std::move(shared_->result);
    shared_->result.reset();
    return taken;
}

} // namespace kit
