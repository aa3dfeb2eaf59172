#include "ui/device/TransferQueue.h"

#include "protocol/Protocol.h"
#include "ui/device/DeviceMessages.h"
#include "ui/platform/WindowMessage.h"

#include <cstring>

namespace kit {
namespace {

void PostResult(const TransferJob& job, bool ok) {
    const int result = job.isRead ? (ok ? kReadSucceeded : kReadFailed) : (ok ? kWriteSucceeded : kWriteFailed);
    PostWindowMessage(job.window, UM_TRANSFER_RESULT, result);
}

} // namespace

bool TransferQueue::Submit(TransferJob job) {
    std::lock_guard lock(mutex_);
    if (busy_ || job_) {
        lastError_ = "another transfer is still running";
        PostResult(job, false);
        return false;
    }
    if (job.isRead) {
        readTarget_ = job.buffer;
    } else {
        const auto bytes = static_cast<std::size_t>(job.packetCount) * proto::kPacketBytes;
        job.image.assign(job.buffer, job.buffer + bytes);
        job.buffer = nullptr;
    }
    busy_ = true;
    job_ = std::move(job);
    wake_.notify_all();
    return true;
}

void TransferQueue::Reject(const TransferJob& job, const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        lastError_ = why;
    }
    PostResult(job, false);
}

std::optional<TransferJob> TransferQueue::Take() {
    std::lock_guard lock(mutex_);
    std::optional<TransferJob> taken = std::move(job_);
    job_.reset();
    return taken;
}

void TransferQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, timeout, [this] { return closed_ || job_.has_value(); });
}

void TransferQueue::Deliver(const TransferJob& job, const std::vector<std::uint8_t>& image) {
    // Under the lock, so that a caller who gives the buffer up meanwhile is never written into.
    std::lock_guard lock(mutex_);
    if (readTarget_ == job.buffer) {
        std::memcpy(job.buffer, image.data(), image.size());
    }
}

void TransferQueue::ForgetBuffer(const unsigned char* buffer) {
    std::lock_guard lock(mutex_);
    if (buffer != nullptr && readTarget_ == buffer) {
        readTarget_ = nullptr;
    }
}

void TransferQueue::Finish(const TransferJob& job, bool ok, const std::string& message) {
    std::lock_guard lock(mutex_);
    // Free before posting: whoever handles the result may start the next transfer at once.
    busy_ = false;
    readTarget_ = nullptr;
    if (closed_) {
        return; // the library is ending: nothing more is posted
    }
    lastError_ = ok ? std::string() : message;
    PostResult(job, ok);
}

void TransferQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_all();
}

std::string TransferQueue::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void TransferQueue::Opened(const std::string& selector) {
    std::lock_guard lock(mutex_);
    lastDevice_ = selector;
}

std::string TransferQueue::LastDevice() const {
    std::lock_guard lock(mutex_);
    return lastDevice_;
}

} // namespace kit
