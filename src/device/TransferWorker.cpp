#include "device/TransferWorker.h"

#include "device/DeviceMessages.h"
#include "device/WindowMessage.h"

#include <algorithm>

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
    auto link = OpenChosen(selector, error);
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

// Opens the keyboard to use now. A keyboard that vanished as it was opened (a stale emulator
// socket, removed on the way) gives way to the next one listed; one selected by name is not
// replaced by another, so that the transfer fails with why it could not be opened.
std::unique_ptr<DeviceLink> TransferWorker::OpenChosen(std::string& selector, std::string& error) {
    constexpr int kMostKeyboardsPassedOver = 64; // each one passed over was removed: a bound only
    for (int attempt = 0; attempt <= kMostKeyboardsPassedOver; ++attempt) {
        const auto device = watcher_.Chosen();
        if (!device) {
            if (attempt == 0) {
                error = "no keyboard attached";
            }
            return nullptr;
        }
        if (auto link = transport_.Open(device->selector, error)) {
            selector = device->selector;
            return link;
        }
        const auto now = transport_.Enumerate();
        if (std::find(now.begin(), now.end(), *device) != now.end()) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace kit
