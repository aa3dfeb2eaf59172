#include "device/KeyboardLink.h"

#include "device/internal/CombinedTransport.h"
#include "protocol/Protocol.h"

#include <algorithm>
#include <iterator>

namespace kit {
namespace {

constexpr int kMaxPacketCount = 0xFFFF;

} // namespace

const DeviceInfo* DefaultDevice(const std::vector<DeviceInfo>& attached) {
    auto usable = std::find_if(attached.begin(), attached.end(), [](const DeviceInfo& d) { return d.mayOpen; });
    if (usable != attached.end()) {
        return &*usable;
    }
    return attached.empty() ? nullptr : &attached.front();
}

std::string StableIdentity(const std::string& serial, const std::string& port, const std::string& fallback) {
    if (!serial.empty()) {
        return std::string(kSerialPrefix) + serial;
    }
    return port.empty() ? fallback : std::string(kUsbPortPrefix) + port;
}

bool SelectorNames(const DeviceInfo& device, const std::string& selector) {
    if (selector == device.selector || (!device.identity.empty() && selector == device.identity)) {
        return true;
    }
    const auto names = [&](std::string_view prefix, const std::string& value) {
        return !value.empty() && selector.size() == prefix.size() + value.size() && selector.starts_with(prefix) &&
               selector.ends_with(value);
    };
    return names(kSerialPrefix, device.serial) || names(kUsbPortPrefix, device.port);
}

std::string IdentityOf(const std::vector<DeviceInfo>& attached, const std::string& selector) {
    for (const DeviceInfo& info : attached) {
        if (info.selector == selector && !info.identity.empty()) {
            return info.identity;
        }
    }
    return selector;
}

std::vector<DeviceInfo> DevicesNamed(const std::vector<DeviceInfo>& attached, const std::string& selector) {
    std::vector<DeviceInfo> named;
    std::copy_if(attached.begin(), attached.end(), std::back_inserter(named),
                 [&](const DeviceInfo& d) { return SelectorNames(d, selector); });
    return named;
}

// A serial number that two keyboards share chooses neither: one named is never taken for another.
std::optional<DeviceInfo> ChooseDevice(const std::vector<DeviceInfo>& attached, const std::string& selector) {
    if (selector.empty()) {
        const DeviceInfo* first = DefaultDevice(attached);
        return first != nullptr ? std::optional(*first) : std::nullopt;
    }
    auto named = DevicesNamed(attached, selector);
    return named.size() == 1 ? std::optional(named.front()) : std::nullopt;
}

std::unique_ptr<DeviceLink> OpenChosen(DeviceTransport& transport, const std::string& selector, std::string& opened,
                                       std::string& error) {
    constexpr int kMostKeyboardsPassedOver = 64; // each one passed over was removed: a bound only
    for (int attempt = 0; attempt <= kMostKeyboardsPassedOver; ++attempt) {
        const auto device = ChooseDevice(transport.Enumerate(), selector);
        if (!device) {
            if (attempt == 0) {
                error = "no keyboard attached";
            }
            return nullptr;
        }
        if (auto link = transport.Open(device->selector, error)) {
            opened = device->selector;
            return link;
        }
        const auto now = transport.Enumerate();
        if (std::find(now.begin(), now.end(), *device) != now.end()) {
            return nullptr;
        }
    }
    return nullptr;
}

KeyboardLink::KeyboardLink(std::optional<Model> model)
    : KeyboardLink(DefaultTransport(model), Options{.packetCount = model ? ProfileFor(*model).packetCount : 0}) {}

KeyboardLink::KeyboardLink(std::unique_ptr<DeviceTransport> transport, Options options)
    : transport_(std::move(transport)), options_(options) {}

std::vector<DeviceInfo> KeyboardLink::Devices() const {
    return transport_->Enumerate();
}

std::string KeyboardLink::Refusal(int packetCount) const {
    if (packetCount <= 0 || packetCount > kMaxPacketCount) {
        return "no image buffer, or an impossible packet count";
    }
    if (options_.packetCount != 0 && packetCount != options_.packetCount) {
        return "the image has " + std::to_string(packetCount) + " packets; this keyboard model holds " +
               std::to_string(options_.packetCount);
    }
    return {};
}

template <typename Run>
TransferReport KeyboardLink::Transfer(const std::string& selector, const TransferCallbacks& callbacks,
                                      Run&& run) const {
    TransferReport report;
    auto link = OpenChosen(*transport_, selector, report.device, report.message);
    if (!link) {
        return report;
    }
    if (callbacks.opened) {
        callbacks.opened(report.device);
    }
    TransferControl control;
    control.stallTimeout = options_.stallTimeout;
    control.progress = callbacks.progress;
    control.cancelled = callbacks.cancelled;
    ImageTransfer transfer(*link, std::move(control));
    const TransferOutcome outcome = run(transfer);
    report.ok = outcome.ok;
    report.cancelled = outcome.cancelled;
    report.message = outcome.message;
    return report;
}

TransferReport KeyboardLink::Write(const std::string& selector, std::span<const std::uint8_t> image,
                                   const TransferCallbacks& callbacks) const {
    const bool whole = image.size() % proto::kPacketBytes == 0;
    const int packets =
        static_cast<int>(std::min<std::size_t>(image.size() / proto::kPacketBytes, kMaxPacketCount + 1));
    if (const auto why = !whole ? std::string("the image is not a whole number of packets") : Refusal(packets);
        !why.empty()) {
        return {.message = why, .device = {}};
    }
    return Transfer(selector, callbacks, [&](ImageTransfer& transfer) { return transfer.Write(image); });
}

TransferReport KeyboardLink::Read(const std::string& selector, int packetCount, std::vector<std::uint8_t>& image,
                                  const TransferCallbacks& callbacks) const {
    if (const auto why = Refusal(packetCount); !why.empty()) {
        return {.message = why, .device = {}};
    }
    return Transfer(selector, callbacks, [&](ImageTransfer& transfer) {
        std::vector<std::uint8_t> arrived;
        auto outcome = transfer.Read(packetCount, arrived);
        if (outcome.ok) {
            image = std::move(arrived);
        }
        return outcome;
    });
}

TransferReport KeyboardLink::Query(const std::string& selector, int packetCount, StoredImage& stored,
                                   const TransferCallbacks& callbacks) const {
    stored = {};
    if (const auto why = Refusal(packetCount); !why.empty()) {
        return {.message = why, .device = {}};
    }
    return Transfer(selector, callbacks, [&](ImageTransfer& transfer) { return transfer.Query(packetCount, stored); });
}

} // namespace kit
