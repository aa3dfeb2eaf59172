#include "device/internal/EmulatorTransport.h"

#include "device/internal/EmulatorLink.h"
#include "protocol/EmulatorFolder.h"

#include <algorithm>
#include <unistd.h>

namespace kit {

bool EmulatorTransport::Wanted(const std::string& modelName) const {
    return std::find(modelNames_.begin(), modelNames_.end(), modelName) != modelNames_.end();
}

std::vector<DeviceInfo> EmulatorTransport::Enumerate() {
    std::vector<DeviceInfo> found;
    std::string error;
    const auto folder = EmulatorFolderPath(error);
    if (!folder) {
        return found;
    }
    for (const auto& socket : ListEmulatorSockets(*folder)) {
        if (!Wanted(socket.modelName)) {
            continue;
        }
        DeviceInfo info{std::string(kPrefix) + socket.name, socket.modelName +
                                                                " keyboard (emulated by kitemu, process " +
                                                                std::to_string(socket.pid) + ") at " + socket.path};
        const std::string stateName = ReadEmulatorStateNote(socket.path);
        info.identity = stateName.empty() ? info.selector : std::string(kStatePrefix) + stateName;
        found.push_back(std::move(info));
    }
    return found;
}

std::unique_ptr<DeviceLink> EmulatorTransport::Open(const std::string& selector, std::string& error) {
    const auto folder = EmulatorFolderPath(error);
    if (!folder) {
        return nullptr;
    }
    const std::string name = selector.substr(kPrefix.size());
    for (const auto& socket : ListEmulatorSockets(*folder)) {
        if (socket.name == name && Wanted(socket.modelName)) {
            bool refused = false;
            auto link = EmulatorLink::Connect(socket.path, error, &refused);
            if (refused) {
                // Left by an emulator that ended; its process ID now belongs to another process.
                // Listed sockets are ours: removed, so that the next keyboard is chosen instead.
                ::unlink(socket.path.c_str());
                error = "the emulated keyboard '" + name + "' has ended (its socket refused the connection)";
            }
            return link;
        }
    }
    error = "no emulated keyboard '" + name + "' is running";
    return nullptr;
}

bool EmulatorTransport::Handles(const std::string& selector) const {
    return selector.starts_with(kPrefix);
}

} // namespace kit
