#pragma once
// The one transfer the device library holds at a time, from the caller's Read or Write to its
// result: callers submit it, the worker takes and runs it, and the result goes back to the
// caller's window. Safe to use from any thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace kit {

struct TransferJob {
    bool isRead = false;
    QObject* window = nullptr;       // where progress and the result go
    unsigned char* buffer = nullptr; // read: where the image goes once it checked out
    int packetCount = 0;
    std::vector<std::uint8_t> image; // write: a copy of the caller's image
};

class TransferQueue {
public:
    // Queues job, copying a write's image so that the caller's buffer is not used afterwards.
    // While another transfer is queued or running, posts job's failure result instead.
    bool Submit(TransferJob job);
    // Turns job away before it is queued: why becomes LastError() and the failure result goes
    // out at once.
    void Reject(const TransferJob& job, const std::string& why);
    // The queued job, if any; the queue stays busy with it until Finish.
    std::optional<TransferJob> Take();
    // Returns once a job is queued, the queue is closed or timeout has passed.
    void Wait(std::chrono::milliseconds timeout);
    // Copies a read's image into the caller's buffer, unless the caller gave the buffer up.
    void Deliver(const TransferJob& job, const std::vector<std::uint8_t>& image);
    // The caller no longer keeps buffer: the job queued or running for it fills nothing there.
    void ForgetBuffer(const unsigned char* buffer);
    // Ends job: frees the queue for the next transfer, then records why job failed and posts its
    // result. Once the queue is closed nothing is posted.
    void Finish(const TransferJob& job, bool ok, const std::string& message);
    // For the library's end: wakes the worker, and no result is posted any more.
    void Close();
    bool Closed() const { return closed_; }
    // Why the last transfer failed.
    std::string LastError() const;
    // The worker opened this keyboard for the running transfer (empty: none could be opened).
    void Opened(const std::string& selector);
    // The keyboard the running or last transfer was run on; empty when none could be opened.
    std::string LastDevice() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> closed_{false}; // written under mutex_, read without it while transferring
    bool busy_ = false;               // from Submit to Finish
    std::optional<TransferJob> job_;
    // The caller's buffer the running or queued read fills at its end; cleared by ForgetBuffer.
    unsigned char* readTarget_ = nullptr;
    std::string lastError_;
    std::string lastDevice_;
};

} // namespace kit
