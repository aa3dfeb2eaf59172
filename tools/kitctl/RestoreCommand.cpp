// restore: the configurations that writes and reads kept of a keyboard (file/KeptConfigStore.h),
// newest first, and one of them written back as write writes a file.
#include "RestoreCommand.h"

#include "ExitCodes.h"
#include "KeyboardAccess.h"
#include "KeyboardOptions.h"
#include "KeyboardWork.h"
#include "ToolError.h"

#include "device/KeyboardLink.h"
#include "file/KeptConfigStore.h"

#include <iostream>
#include <memory>

namespace kit::ctl {
namespace {

struct RestoreOptions {
    std::string device;
    int number = 0; // 0: list them
};

// Two names for one keyboard: identity finds its kept configurations, selector is what a write is
// addressed to. Listing needs only the identity.
struct Chosen {
    std::string selector; // empty when the keyboard is not attached
    std::string identity;
};

// Looks at the prefix alone; whether such a keyboard is attached is for the caller to find out.
bool IsStableName(const std::string& name) {
    return name.starts_with(kSerialPrefix) || name.starts_with(kUsbPortPrefix) || name.starts_with(kStatePrefix);
}

// The keyboard meant: the one named, or the one attached. A stable name lists what was kept of
// a keyboard that is not attached now.
Chosen ChooseKeyboard(const ToolContext& context, const std::string& given) {
    const auto attached = KeyboardLink(context.profile.model).Devices();
    // Taken only when no attached keyboard answers to the name, which then serves as the identity
    // itself. Without this branch the name would go on to ResolveSelector, which is given only the
    // attached keyboards.
    if (!given.empty() && IsStableName(given) && DevicesNamed(attached, given).empty()) {
        return {"", given};
    }
    if (given.empty()) {
        if (attached.empty()) {
            throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
        }
        // With no name given the choice must be unambiguous, so two attached keyboards end the
        // command here, even when it would only list.
        if (attached.size() > 1) {
            throw ToolError(std::to_string(attached.size()) + " " + context.modelName +
                            " keyboards attached; name one with --device (see 'kitctl --model " + context.modelName +
                            " devices')");
        }
        return {attached.front().selector, IdentityOf(attached, attached.front().selector)};
    }
    const std::string selector = ResolveSelector(attached, given, context.modelName);
    return {selector, IdentityOf(attached, selector)};
}

// Listing and writing back share one lookup, so N counts in the order the listing prints. The list
// is read anew on each run.
int Restore(const ToolContext& context, const RestoreOptions& options) {
    const Chosen keyboard = ChooseKeyboard(context, options.device);
    const KeptConfigStore history(KeptConfigStore::DefaultRoot());
    const auto kept = history.List(context.profile, keyboard.identity);
    if (options.number == 0) {
        for (std::size_t i = 0; i < kept.size(); ++i) {
            std::cout << i + 1 << '\t' << kept[i].when << '\t' << kept[i].what << '\t' << kept[i].path << '\n';
        }
        if (kept.empty()) {
            // Goes to stderr, so a script reading the list from stdout gets no lines at all; an
            // empty list still counts as success.
            std::cerr << "kitctl: nothing is kept of " << keyboard.identity << " (in "
                      << history.FolderFor(context.profile, keyboard.identity) << ")\n";
        }
        return kExitOk;
    }
    // Zero has been dealt with above, so this leaves 1 to kept.size(): with 3 kept, 3 takes
    // kept[2] below and 4 is refused.
    if (static_cast<std::size_t>(options.number) > kept.size()) {
        throw ToolError(std::to_string(kept.size()) + " configurations are kept of " + keyboard.identity + ", not " +
                        std::to_string(options.number) + " (see 'kitctl --model " + context.modelName + " restore')");
    }
    // Tested only now because listing works without the keyboard; only writing back needs it
    // attached.
    if (keyboard.selector.empty()) {
        throw ToolError("no keyboard '" + keyboard.identity + "' attached", kExitNoDevice);
    }
    WriteOptions write;
    write.input = kept[static_cast<std::size_t>(options.number) - 1].path;
    write.devices = {keyboard.selector};
    write.keptAs = "restore";
    return RunWrite(context, write);
}

} // namespace

void RegisterRestoreCommand(CommandRegistry& registry) {
    // The callback's copy of this pointer keeps the options alive after the function returns;
    // parsing fills the fields bound below before the callback reads them.
    auto options = std::make_shared<RestoreOptions>();
    CLI::App& command = registry.Add(
        "restore",
        "List the configurations kept of a keyboard (each write and read keeps the one it left there), newest first; "
        "with N, write the N-th back into the keyboard",
        [options](const ToolContext& context) { return Restore(context, *options); });
    // The check turns down a typed 0, so 0 in the field can only mean that N was left out.
    command.add_option("N", options->number, "the kept configuration to write back, as listed (1 is the newest)")
        ->check(CLI::PositiveNumber);
    command.add_option("--device", options->device,
                       "keyboard to use, by its selector from 'devices' (a serial: or usb: name lists what was kept "
                       "of a keyboard that is not attached)");
}

} // namespace kit::ctl
