#include "device/internal/CombinedTransport.h"

#include "device/KeyboardLink.h"
#include "device/internal/EmulatorTransport.h"
#include "device/internal/HidTransport.h"
#include "device/internal/UsbIds.h"
#include "protocol/EmulatorFolder.h"

namespace kit {

std::vector<DeviceInfo> CombinedTransport::Enumerate() {
    std::vector<DeviceInfo> all;
    for (auto& part : parts_) {
        auto found = part->Enumerate();
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::unique_ptr<DeviceLink> CombinedTransport::Open(const std::string& selector, std::string& error) {
    for (auto& part : parts_) {
        if (part->Handles(selector)) {
            return part->Open(selector, error);
        }
    }
    error = "unknown keyboard '" + selector + "'";
    return nullptr;
}

bool CombinedTransport::Handles(const std::string& selector) const {
    for (const auto& part : parts_) {
        if (part->Handles(selector)) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<DeviceTransport> DefaultTransport(std::optional<Model> model) {
    std::vector<HidTransport::Target> targets;
    std::vector<std::string> emulatedModels;
    for (Model candidate : kAllModels) {
        if (!model || *model == candidate) {
            targets.push_back({UsbIdFor(candidate), std::string(ProfileFor(candidate).modelName)});
            emulatedModels.push_back(EmulatorModelName(candidate));
        }
    }
    std::vector<std::unique_ptr<DeviceTransport>> parts;
    parts.push_back(std::make_unique<HidTransport>(std::move(targets), SystemHidApi()));
    parts.push_back(std::make_unique<EmulatorTransport>(std::move(emulatedModels)));
    return std::make_unique<CombinedTransport>(std::move(parts));
}

} // namespace kit
