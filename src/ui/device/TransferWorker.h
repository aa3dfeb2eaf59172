#pragma once
// The device library's one thread. It polls the watcher every pollInterval and runs the queued
// transfer over the keyboard chosen now; it is started on first need and stopped, and joined,
// by Stop or the destructor.
#include "device/DeviceTransport.h"
#include "device/ImageTransfer.h"
#include "ui/device/DeviceWatcher.h"
#include "ui/device/TransferQueue.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kit {

class TransferWorker {
public:
    struct Timing {
        std::chrono::milliseconds stallTimeout; // a transfer with no progress for this long fails
        std::chrono::milliseconds pollInterval; // how often the watcher looks for the keyboard
    };

    TransferWorker(DeviceTransport& transport, DeviceWatcher& watcher, TransferQueue& queue, Timing timing)
        : transport_(transport), watcher_(watcher), queue_(queue), timing_(timing) {}
    ~TransferWorker() { Stop(); }
    TransferWorker(const TransferWorker&) = delete;
    TransferWorker& operator=(const TransferWorker&) = delete;

    // Starts the thread unless it runs already.
    void Start();
    // Ends the watcher's reports, closes the queue and joins the thread: a running transfer is
    // cancelled and its result not posted. Nothing is posted once this returns.
    void Stop();

private:
    void Run();
    void RunJob(const TransferJob& job);
    TransferOutcome Transfer(DeviceLink& link, const TransferJob& job);
    TransferControl ControlFor(QObject* window);

    DeviceTransport& transport_;
    DeviceWatcher& watcher_;
    TransferQueue& queue_;
    Timing timing_;
    std::mutex mutex_; // Start may be called from several threads
    std::thread thread_;
};

} // namespace kit
