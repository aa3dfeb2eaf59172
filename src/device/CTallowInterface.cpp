/*
 * Runs whole-image reads and writes on one worker thread and reports them to windows by posted
 * messages. submit checks a request, stores it as the single pending job and wakes the worker; run
 * picks it up, runJob carries it out and finish posts the result. Between jobs the same thread
 * looks for the chosen keyboard and announces changes in its presence. One mutex guards the state
 * that callers and worker share, and busy keeps a second transfer out until the first has
 * finished.
 */
#include "device/CTallowInterface.h"

#include "device/CombinedTransport.h"
#include "device/DeviceMessages.h"
#include "device/ImageTransfer.h"
#include "device/WindowMessage.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The largest count that fits in 16 bits: submit accepts 65535 packets and refuses 65536.
constexpr int kMaxPacketCount = 0xFFFF;

struct Job {
    bool isRead = false;
    QObject* window = nullptr;
    unsigned char* buffer = nullptr; // read: where the image goes once it checked out
    int packetCount = 0;
    std::vector<std::uint8_t> image; // write: a copy of the caller's image
};

} // namespace

// transport and options are set by the constructor before the worker exists and then stay as they
// are, so they are read without the mutex. The state below them needs it, apart from stopping.
struct CTallowInterface::Impl {
    std::unique_ptr<kit::DeviceTransport> transport;
    Options options;

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Atomic because the cancel and progress callbacks of a running transfer read it without the
    // mutex.
    std::atomic<bool> stopping{false};
    QObject* window = nullptr; // from Open: where on-line and off-line go
    bool reportedOnline = false;
    // Set by submit and cleared by finish, so it also covers the time when run has emptied job but
    // the transfer is still under way.
    bool busy = false;
    std::optional<Job> job;
    // The caller's buffer the running or queued read fills at its end; cleared by ForgetBuffer.
    unsigned char* readTarget = nullptr;
    std::string selector;
    std::string lastError;
    std::thread worker;

    ~Impl() {
        {
            // Setting the flag under the mutex keeps the worker from testing its wait condition
            // just before the change and then sleeping through the wake-up. A job still queued
            // gets no result message.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
    }

    // Called with the mutex held, so two callers cannot both find no worker and start one each.
    // The new thread blocks at the top of run until the caller lets go.
    void startWorker() {
        if (!worker.joinable()) {
            worker = std::thread([this] { run(); });
        }
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            // watch locks the mutex itself, so calling it with the lock held would deadlock.
            lock.unlock();
            watch();
            lock.lock();
            if (job) {
                Job current = std::move(*job);
                job.reset();
                // The transfer runs unlocked, so that LastError, SelectDevice and ForgetBuffer
                // need not wait for its end.
                lock.unlock();
                runJob(current);
                lock.lock();
                // Not busy = false here: finish() freed the library before posting, and the
                // result handler may already have submitted the next transfer.
                continue;
            }
            // Ends early for a new job or for stopping; otherwise the next look at the keyboards
            // comes after pollInterval.
            wake.wait_for(lock, options.pollInterval, [this] { return stopping || job.has_value(); });
        }
    }

    // The keyboard to use now, if any.
    std::optional<kit::DeviceInfo> chosen() {
        const auto devices = transport->Enumerate();
        std::string wanted;
        {
            std::lock_guard lock(mutex);
            wanted = selector;
        }
        // With nothing selected the first keyboard listed is used. A selected one that is not
        // attached gives no keyboard, never a different one.
        if (wanted.empty()) {
            return devices.empty() ? std::nullopt : std::optional(devices.front());
        }
        auto found = std::find_if(devices.begin(), devices.end(),
                                  [&](const kit::DeviceInfo& d) { return d.selector == wanted; });
        return found != devices.end() ? std::optional(*found) : std::nullopt;
    }

    void watch() {
        const bool online = chosen().has_value();
        std::lock_guard lock(mutex);
        // Only a change is posted: two looks in a row that find the keyboard give one on-line
        // message.
        if (window != nullptr && online != reportedOnline && !stopping) {
            reportedOnline = online;
            kit::PostWindowMessage(window, online ? kit::UM_USB_ONLINE : kit::UM_USB_OFFLINE);
        }
    }

    void finish(const Job& done, bool ok, const std::string& message) {
        std::lock_guard lock(mutex);
        // Free before posting: whoever handles the result may start the next transfer at once.
        busy = false;
        readTarget = nullptr;
        if (stopping) {
            return; // being destroyed: nothing more is posted
        }
        lastError = ok ? std::string() : message;
        const int result = done.isRead ? (ok ? kit::kReadSucceeded : kit::kReadFailed)
                                       : (ok ? kit::kWriteSucceeded : kit::kWriteFailed);
        kit::PostWindowMessage(done.window, kit::UM_TRANSFER_RESULT, result);
    }

    // Opens the keyboard to use now. A keyboard that vanished as it was opened (a stale emulator
    // socket, removed on the way) gives way to the next one listed.
    std::unique_ptr<kit::DeviceLink> openChosen(std::string& error) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto device = chosen();
            if (!device) {
                // On the second pass the message from the failed Open is kept, as it tells more
                // than that nothing is attached.
                if (attempt == 0) {
                    error = "no keyboard attached";
                }
                return nullptr;
            }
            if (auto link = transport->Open(device->selector, error)) {
                return link;
            }
            const auto now = transport->Enumerate();
            // Still listed means that Open failed for another reason than removal, so its error
            // stands and there is no second attempt.
            if (std::find(now.begin(), now.end(), *device) != now.end()) {
                return nullptr;
            }
        }
        return nullptr;
    }

    void runJob(Job& current) {
        std::string error;
        auto link = openChosen(error);
        if (!link) {
            finish(current, false, error);
            return;
        }
        kit::TransferControl control;
        control.stallTimeout = options.stallTimeout;
        control.cancelled = [this] { return stopping.load(); };
        QObject* target = current.window;
        control.progress = [this, target](int percent) {
            if (!stopping) {
                kit::PostWindowMessage(target, kit::UM_TRANSFER_PROGRESS, percent);
            }
        };
        kit::ImageTransfer transfer(*link, control);
        kit::TransferOutcome outcome;
        if (current.isRead) {
            std::vector<std::uint8_t> image;
            outcome = transfer.Read(current.packetCount, image);
            if (outcome.ok) {
                // The caller's buffer is written only now, just before the success is posted, and
                // under the lock, so that a caller who gives it up meanwhile is never written into.
                std::lock_guard lock(mutex);
                if (readTarget == current.buffer) {
                    std::memcpy(current.buffer, image.data(), image.size());
                }
            }
        } else {
            outcome = transfer.Write(current.image);
        }
        // Closes the keyboard before the result is posted, so whoever handles the message does not
        // find it still held by this transfer.
        link.reset();
        // A cancelled transfer skips finish and leaves busy set. The cancel callback given above
        // fires only when the object is being destroyed, so no later transfer waits for it.
        if (!outcome.cancelled) {
            finish(current, outcome.ok, outcome.message);
        }
    }

    bool submit(Job next) {
        // Locks the mutex, so it may only be used before the lock further down; the busy case
        // there repeats its steps by hand. A refused transfer returns false and posts a failure as
        // well.
        const auto reject = [&](const std::string& why) {
            {
                std::lock_guard lock(mutex);
                lastError = why;
            }
            kit::PostWindowMessage(next.window, kit::UM_TRANSFER_RESULT,
                                   next.isRead ? kit::kReadFailed : kit::kWriteFailed);
            return false;
        };
        if (next.buffer == nullptr || next.packetCount <= 0 || next.packetCount > kMaxPacketCount) {
            return reject("no image buffer, or an impossible packet count");
        }
        // A packetCount of 0 in the options turns this check off.
        if (options.packetCount != 0 && next.packetCount != options.packetCount) {
            return reject("the image has " + std::to_string(next.packetCount) + " packets; this keyboard model holds " +
                          std::to_string(options.packetCount));
        }
        std::lock_guard lock(mutex);
        if (busy || job) {
            lastError = "another transfer is still running";
            kit::PostWindowMessage(next.window, kit::UM_TRANSFER_RESULT,
                                   next.isRead ? kit::kReadFailed : kit::kWriteFailed);
            return false;
        }
        if (next.isRead) {
            readTarget = next.buffer;
        } else {
            // The image is copied before submit returns, so the caller may change or free its
            // buffer while the write is still queued. A read keeps the caller's pointer instead,
            // until finish or ForgetBuffer clears it.
            const auto bytes = static_cast<std::size_t>(next.packetCount) * kit::proto::kPacketBytes;
            next.image.assign(next.buffer, next.buffer + bytes);
            next.buffer = nullptr;
        }
        busy = true;
        job = std::move(next);
        startWorker();
        wake.notify_all();
        return true;
    }
};

CTallowInterface::CTallowInterface() : CTallowInterface(kit::DefaultTransport(std::nullopt), Options{}) {}

// The model limits which keyboards are listed and also fixes the packet count that submit accepts.
CTallowInterface::CTallowInterface(kit::Model model)
    : CTallowInterface(kit::DefaultTransport(model), Options{.packetCount = kit::ProfileFor(model).packetCount}) {}

CTallowInterface::CTallowInterface(std::unique_ptr<kit::DeviceTransport> transport, Options options)
    : impl_(std::make_unique<Impl>()) {
    impl_->transport = std::move(transport);
    impl_->options = options;
}

CTallowInterface::~CTallowInterface() = default;

bool CTallowInterface::Open(QObject* window) {
    std::lock_guard lock(impl_->mutex);
    impl_->window = window;
    impl_->reportedOnline = false; // the window starts off-line: an attached keyboard is announced
    impl_->startWorker();
    impl_->wake.notify_all();
    // A null window ends the announcements, but the worker keeps running and transfers still work.
    return window != nullptr;
}

bool CTallowInterface::Read(QObject* window, unsigned char* buffer, int packetCount) {
    // True means only that the read is queued; the buffer must stay valid until the result arrives
    // or ForgetBuffer is called.
    return impl_->submit({true, window, buffer, packetCount, {}});
}

bool CTallowInterface::Write(QObject* window, unsigned char* buffer, int packetCount) {
    return impl_->submit({false, window, buffer, packetCount, {}});
}

std::vector<kit::DeviceInfo> CTallowInterface::Devices() const {
    // Runs on the caller's thread, possibly while the worker is listing too, and relies on the
    // transport's own locking.
    return impl_->transport->Enumerate();
}

void CTallowInterface::SelectDevice(const std::string& selector) {
    std::lock_guard lock(impl_->mutex);
    // Applies from the next time a keyboard is chosen; a transfer that already has its link open
    // stays with that keyboard.
    impl_->selector = selector;
    impl_->wake.notify_all();
}

void CTallowInterface::ForgetBuffer(const unsigned char* buffer) {
    // The worker copies into the buffer under this same mutex, so once this returns the copy is
    // either complete or will not happen. The read itself goes on and still posts its result.
    std::lock_guard lock(impl_->mutex);
    if (buffer != nullptr && impl_->readTarget == buffer) {
        impl_->readTarget = nullptr;
    }
}

std::string CTallowInterface::LastError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastError;
}
