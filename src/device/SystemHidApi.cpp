#include "device/HidApi.h"

#include <hidapi.h>

#include <mutex>

namespace kit {
namespace {

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text) {
        out += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
    }
    return out;
}

class SystemHid final : public HidApi {
public:
    SystemHid() { initialised_ = hid_init() == 0; }

    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendor, std::uint16_t product) override {
        std::vector<HidDeviceEntry> entries;
        if (!initialised_) {
            return entries;
        }
        std::lock_guard lock(mutex_); // hid_enumerate is not documented as thread-safe
        hid_device_info* list = hid_enumerate(vendor, product);
        for (hid_device_info* info = list; info != nullptr; info = info->next) {
            entries.push_back({info->path != nullptr ? info->path : "", info->vendor_id, info->product_id,
                               Narrow(info->product_string), Narrow(info->serial_number)});
        }
        hid_free_enumeration(list);
        return entries;
    }

    Handle Open(const std::string& path) override {
        std::lock_guard lock(mutex_);
        return initialised_ ? hid_open_path(path.c_str()) : nullptr;
    }

    void Close(Handle handle) override { hid_close(static_cast<hid_device*>(handle)); }

    int Write(Handle handle, const std::uint8_t* data, std::size_t length) override {
        return hid_write(static_cast<hid_device*>(handle), data, length);
    }

    int Read(Handle handle, std::uint8_t* data, std::size_t length, int milliseconds) override {
        return hid_read_timeout(static_cast<hid_device*>(handle), data, length, milliseconds);
    }

    std::string Error(Handle handle) override {
        const wchar_t* text = hid_error(static_cast<hid_device*>(handle));
        return text != nullptr ? Narrow(text) : "unknown hidapi error";
    }

private:
    bool initialised_ = false;
    std::mutex mutex_;
};

} // namespace

std::shared_ptr<HidApi> SystemHidApi() {
    static const std::shared_ptr<HidApi> api = std::make_shared<SystemHid>();
    return api;
}

} // namespace kit
