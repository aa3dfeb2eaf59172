#include "device/internal/HidApi.h"
#include "device/internal/UsbPort.h"

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kit {
namespace {

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text) {
        out += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
    }
    return out;
}

// An open node: hidapi's handle for reading, and a descriptor of our own for writing.
struct Node {
    hid_device* device;
    int writeFd;
};

class SystemHid final : public HidApi {
public:
    SystemHid() { initialised_ = hid_init() == 0; }

    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendor, std::uint16_t product) override {
        std::vector<HidDeviceEntry> entries;
        if (!initialised_) {
            return entries;
        }
        std::lock_guard lock(mutex_); // hid_enumerate is not documented as thread-safe
        // Every node, filtered here: hidapi 0.13 asked for one vendor and product leaves out the
        // nodes whose report descriptor it cannot read, which it lists when asked for all.
        hid_device_info* list = hid_enumerate(0, 0);
        for (hid_device_info* info = list; info != nullptr; info = info->next) {
            if (info->vendor_id != vendor || info->product_id != product) {
                continue;
            }
            entries.push_back({info->path != nullptr ? info->path : "", info->vendor_id, info->product_id,
                               Narrow(info->product_string), Narrow(info->serial_number), info->usage_page, info->usage,
                               info->interface_number, UsbPortOfHidraw(info->path != nullptr ? info->path : "")});
        }
        hid_free_enumeration(list);
        return entries;
    }

    Handle Open(const std::string& path, std::string& error) override {
        std::lock_guard lock(mutex_);
        if (!initialised_) {
            error = "the HID library did not start";
            return nullptr;
        }
        // hidapi's own message for a failed open is not reliable across versions (some say
        // "Success"), and errno is gone once it has cleaned up: open the node once ourselves to
        // learn why it cannot be opened. That descriptor is kept for the writes (below).
        const int writeFd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (writeFd < 0) {
            error = OpenFailureReason(errno);
            return nullptr;
        }
        hid_device* device = hid_open_path(path.c_str());
        if (device == nullptr) {
            error = "not a HID node (" + Narrow(hid_error(nullptr)) + ")";
            ::close(writeFd);
            return nullptr;
        }
        return new Node{device, writeFd};
    }

    void Close(Handle handle) override {
        auto* node = static_cast<Node*>(handle);
        hid_close(node->device);
        ::close(node->writeFd);
        delete node;
    }

    // On a descriptor of our own, not through hid_write: the write runs on the link's writer
    // thread while reads go on here, and hidapi's handle is not safe to share between threads
    // (each call records its error in it). hid_write on hidraw is this same write(2).
    int Write(Handle handle, const std::uint8_t* data, std::size_t length, std::string& error) override {
        ssize_t written = 0;
        do {
            written = ::write(static_cast<Node*>(handle)->writeFd, data, length);
        } while (written < 0 && errno == EINTR);
        if (written < 0) {
            error = std::strerror(errno);
            return -1;
        }
        return static_cast<int>(written);
    }

    int Read(Handle handle, std::uint8_t* data, std::size_t length, int milliseconds) override {
        return hid_read_timeout(static_cast<Node*>(handle)->device, data, length, milliseconds);
    }

    std::string Error(Handle handle) override {
        const wchar_t* text = hid_error(static_cast<Node*>(handle)->device);
        return text != nullptr ? Narrow(text) : "unknown hidapi error";
    }

private:
    bool initialised_ = false;
    std::mutex mutex_;
};

} // namespace

std::string OpenFailureReason(int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return std::string(kPermissionDenied);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "no such device";
    case EBUSY:
        return "busy";
    default:
        return std::strerror(errorNumber);
    }
}

std::shared_ptr<HidApi> SystemHidApi() {
    static const std::shared_ptr<HidApi> kApi = std::make_shared<SystemHid>();
    return kApi;
}

} // namespace kit
