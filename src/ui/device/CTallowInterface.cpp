#include "ui/device/CTallowInterface.h"

#include "device/KeyboardLink.h"
#include "ui/device/DeviceWatcher.h"
#include "ui/device/TransferQueue.h"
#include "ui/device/TransferWorker.h"

namespace kit {
namespace {

constexpr int kMaxPacketCount = 0xFFFF;

// Why a Read or Write is turned away before it is queued; empty when it may go ahead.
std::string RejectionReason(const kit::TransferJob& job, int modelPacketCount) {
    if (job.buffer == nullptr || job.packetCount <= 0 || job.packetCount > kMaxPacketCount) {
        return "no image buffer, or an impossible packet count";
    }
    if (modelPacketCount != 0 && job.packetCount != modelPacketCount) {
        return "the image has " + std::to_string(job.packetCount) + " packets; this keyboard model holds " +
               std::to_string(modelPacketCount);
    }
    return {};
}

} // namespace

// The worker, built last, is destroyed first: it stops before the parts it uses go.
struct CTallowInterface::Impl {
    Impl(std::unique_ptr<kit::DeviceTransport> transportToUse, Options optionsToUse)
        : transport(std::move(transportToUse)), options(optionsToUse), watcher(*transport),
          worker(*transport, watcher, queue, {options.stallTimeout, options.pollInterval}) {}

    bool Submit(kit::TransferJob job) {
        if (const auto why = RejectionReason(job, options.packetCount); !why.empty()) {
            queue.Reject(job, why);
            return false;
        }
        if (!queue.Submit(std::move(job))) {
            return false;
        }
        worker.Start();
        return true;
    }

    std::unique_ptr<kit::DeviceTransport> transport;
    Options options;
    kit::TransferQueue queue;
    kit::DeviceWatcher watcher;
    kit::TransferWorker worker;
};

CTallowInterface::CTallowInterface() : CTallowInterface(kit::DefaultTransport(std::nullopt), Options{}) {}

CTallowInterface::CTallowInterface(kit::Model model)
    : CTallowInterface(kit::DefaultTransport(model), Options{.packetCount = kit::ProfileFor(model).packetCount}) {}

CTallowInterface::CTallowInterface(std::unique_ptr<kit::DeviceTransport> transport, Options options)
    : impl_(std::make_unique<Impl>(std::move(transport), options)) {}

CTallowInterface::~CTallowInterface() = default;

bool CTallowInterface::Open(QObject* window) {
    impl_->watcher.Watch(window);
    impl_->worker.Start();
    return window != nullptr;
}

bool CTallowInterface::Read(QObject* window, unsigned char* buffer, int packetCount) {
    return impl_->Submit({true, window, buffer, packetCount, {}});
}

bool CTallowInterface::Write(QObject* window, unsigned char* buffer, int packetCount) {
    return impl_->Submit({false, window, buffer, packetCount, {}});
}

std::vector<kit::DeviceInfo> CTallowInterface::Devices() const {
    return impl_->transport->Enumerate();
}

void CTallowInterface::SelectDevice(const std::string& selector) {
    impl_->watcher.Select(selector);
}

void CTallowInterface::ForgetBuffer(const unsigned char* buffer) {
    impl_->queue.ForgetBuffer(buffer);
}

std::string CTallowInterface::LastError() const {
    return impl_->queue.LastError();
}

std::string CTallowInterface::LastDevice() const {
    return impl_->queue.LastDevice();
}

} // namespace kit
