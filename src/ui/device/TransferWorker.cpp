#include "ui/device/TransferWorker.h"

#include "device/KeyboardLink.h"
#include "ui/device/DeviceMessages.h"
#include "ui/platform/WindowMessage.h"

namespace kit {

void TransferWorker::Start() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    }
}

void TransferWorker::Stop() {
    watcher_.StopWatching();
    queue_.Close();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TransferWorker::Run() {
    while (!queue_.Closed()) {
        watcher_.Poll();
        if (auto job = queue_.Take()) {
            // The queue is free again when this returns: Finish freed it before posting, and the
            // result's handler may already have submitted the next transfer.
            RunJob(*job);
            continue;
        }
        queue_.Wait(timing_.pollInterval);
    }
}

void TransferWorker::RunJob(const TransferJob& job) {
    std::string selector;
    std::string error;
    auto link = OpenChosen(transport_, watcher_.Selected(), selector, error);
    queue_.Opened(selector); // before any progress or result goes out
    if (!link) {
        queue_.Finish(job, false, error);
        return;
    }
    const auto outcome = Transfer(*link, job);
    link.reset(); // closed before the result goes out
    if (!outcome.cancelled) {
        queue_.Finish(job, outcome.ok, outcome.message);
    }
}

TransferOutcome TransferWorker::Transfer(DeviceLink& link, const TransferJob& job) {
    ImageTransfer transfer(link, ControlFor(job.window));
    if (!job.isRead) {
        return transfer.Write(job.image);
    }
    std::vector<std::uint8_t> image;
    auto outcome = transfer.Read(job.packetCount, image);
    if (outcome.ok) {
        queue_.Deliver(job, image); // the caller's buffer is written only now, just before the success
    }
    return outcome;
}

// A closed queue means the library is ending: the transfer is cancelled and reports no progress.
TransferControl TransferWorker::ControlFor(QObject* window) {
    TransferControl control;
    control.stallTimeout = timing_.stallTimeout;
    control.cancelled = [this] { return queue_.Closed(); };
    control.progress = [this, window](int percent) {
        if (!queue_.Closed()) {
            PostWindowMessage(window, UM_TRANSFER_PROGRESS, percent);
        }
    };
    return control;
}

} // namespace kit
