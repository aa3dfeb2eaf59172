#include "CommandModule.h"

#include "ModuleEntries.h"
#include "ToolError.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kit::ctl {
namespace {

const char* FileName(CommandModule module) {
    switch (module) {
    case CommandModule::Keyboard:
        return "kitctl-keyboard.so";
    case CommandModule::Legend:
        return "kitctl-legend.so";
    }
    return "";
}

// The modules sit at a fixed place relative to kitctl's own file, in the build tree as when
// installed (KITCTL_MODULE_DIR, relative to the bin folder): never a search path, so neither
// LD_LIBRARY_PATH nor the current folder can put another module in their place.
std::filesystem::path ModulePath(CommandModule module) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ToolError("cannot find kitctl's own file: " + error.message());
    }
    return (self.parent_path() / KITCTL_MODULE_DIR / FileName(module)).lexically_normal();
}

void* OpenModule(CommandModule module) {
    static void* handles[2] = {nullptr, nullptr};
    void*& handle = handles[static_cast<int>(module)];
    if (handle == nullptr) {
        const std::filesystem::path path = ModulePath(module);
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            throw ToolError("cannot load " + Quoted(path.string()) + ": " + (reason ? reason : "unknown error") +
                            " (is kitctl installed whole?)");
        }
    }
    return handle;
}

} // namespace

int RunInModule(CommandModule module, const char* entry, const ToolContext& context, const void* options) {
    void* handle = OpenModule(module);
    void* symbol = dlsym(handle, entry);
    if (symbol == nullptr) {
        throw ToolError(std::string("kitctl's module ") + FileName(module) + " has no " + entry +
                        " (is it from another version of kitctl?)");
    }
    return reinterpret_cast<ModuleEntry>(symbol)(context, options);
}

} // namespace kit::ctl
