// The work of write: the named keyboards that are attached found first, then all written
// at once (FleetWrite) and reported per keyboard, as JSON or as text.
#include "ExitCodes.h"
#include "FileInput.h"
#include "FleetWrite.h"
#include "KeptConfigs.h"
#include "KeyboardAccess.h"
#include "KeyboardJson.h"
#include "KeyboardWork.h"
#include "ToolError.h"

#include "device/KeyboardLink.h"
#include "file/FileNameText.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace kit::ctl {
namespace {

std::string ModelHint(const ToolContext& context) {
    return " (see 'kitctl --model " + context.modelName + " devices')";
}

// A keyboard the write means, and whether it was attached when the write started.
struct Target {
    std::string selector; // empty: the first, as the library takes it
    bool attached = true;
};

// The keyboards to write. Of several named, those attached are written and each one that is not
// is a failure of its own (a keyboard unplugged since the caller listed them must not stop the
// others); when none of those named is attached, nothing is written (exit 3), so that a
// mistyped selector alone writes nothing.
std::vector<Target> Targets(const WriteOptions& options, const ToolContext& context) {
    const auto attached = KeyboardLink(context.profile.model).Devices();
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    if (options.all) {
        std::vector<Target> all;
        for (const DeviceInfo& info : attached) {
            all.push_back({info.selector});
        }
        return all;
    }
    if (options.devices.empty()) {
        return {Target{}};
    }
    std::vector<Target> targets;
    for (const std::string& given : options.devices) {
        // A name that several keyboards share is refused whole (ResolveSelector says which); one
        // that none has is an absent keyboard of its own.
        const bool present = !DevicesNamed(attached, given).empty();
        const std::string selector = present ? ResolveSelector(attached, given, context.modelName) : given;
        const bool named = std::any_of(targets.begin(), targets.end(),
                                       [&](const Target& target) { return target.selector == selector; });
        if (!named) {
            targets.push_back({selector, present});
        }
    }
    if (std::none_of(targets.begin(), targets.end(), [](const Target& target) { return target.attached; })) {
        throw ToolError("no keyboard '" + targets.front().selector + "' attached" + ModelHint(context), kExitNoDevice);
    }
    return targets;
}

// The outcomes of the keyboards written, in the order named, with one for each named keyboard
// that was not attached.
std::vector<KeyboardOutcome> WithAbsent(std::vector<KeyboardOutcome> written, const std::vector<Target>& targets) {
    std::vector<KeyboardOutcome> outcomes;
    auto next = written.begin();
    for (const Target& target : targets) {
        if (target.attached) {
            outcomes.push_back(std::move(*next++));
        } else {
            KeyboardOutcome absent;
            absent.selector = target.selector;
            absent.reason = "not attached; nothing was written to it";
            absent.gone = true;
            outcomes.push_back(std::move(absent));
        }
    }
    return outcomes;
}

// The keyboards that were there when their write started. --all passes over the others (an
// emulator's socket that nobody listened on any more: removed), with a note on stderr; a write
// that named no keyboard found none that it could open. A keyboard named that was gone stays a
// failure.
std::vector<KeyboardOutcome> Reachable(std::vector<KeyboardOutcome> outcomes, const WriteOptions& options,
                                       const ToolContext& context) {
    const std::string none = "no " + context.modelName + " keyboard attached";
    if (!options.all && options.devices.empty() && outcomes.front().gone) {
        throw ToolError(none + " (" + outcomes.front().reason + ")", kExitNoDevice);
    }
    if (!options.all) {
        return outcomes;
    }
    std::vector<KeyboardOutcome> reached;
    for (KeyboardOutcome& outcome : outcomes) {
        if (outcome.gone) {
            std::cerr << "kitctl: skipped " << outcome.selector << ": " << outcome.reason << '\n';
        } else {
            reached.push_back(std::move(outcome));
        }
    }
    if (reached.empty()) {
        throw ToolError(none, kExitNoDevice);
    }
    return reached;
}

int ReportFleet(const std::vector<KeyboardOutcome>& outcomes) {
    bool allVerified = true;
    for (const KeyboardOutcome& outcome : outcomes) {
        std::cout << outcome.selector << '\t'
                  << (outcome.unchanged  ? "unchanged"
                      : outcome.verified ? "verified"
                                         : "failed: " + outcome.reason)
                  << '\n';
        allVerified = allVerified && outcome.verified;
    }
    return allVerified ? kExitOk : kExitFailed;
}

// The JSON carries every keyboard's outcome, also a failed one; stderr still names a failure for
// the person reading the log.
int ReportJson(const std::vector<KeyboardOutcome>& outcomes, const WriteOptions& options, const ToolContext& context) {
    std::cout << FormatWriteJson(outcomes, context.modelName, MessageFileName(options.input), options.readBack);
    bool allVerified = true;
    for (const KeyboardOutcome& outcome : outcomes) {
        if (!outcome.verified) {
            std::cerr << "kitctl: " << outcome.selector << ": " << outcome.reason << '\n';
        }
        allVerified = allVerified && outcome.verified;
    }
    return allVerified ? kExitOk : kExitFailed;
}

// Each keyboard that verified the configuration has it in its history too.
void KeepVerified(const std::vector<KeyboardOutcome>& outcomes, const KeyConfig& config, const WriteOptions& options,
                  const ToolContext& context) {
    const auto attached = KeyboardLink(context.profile.model).Devices();
    const std::string fileName = std::filesystem::path(options.input).filename().string();
    for (const KeyboardOutcome& outcome : outcomes) {
        if (outcome.verified) {
            KeepInHistory(IdentityOf(attached, outcome.selector), config, fileName, options.keptAs, context);
        }
    }
}

} // namespace

int RunWrite(const ToolContext& context, const WriteOptions& options) {
    const auto loaded = LoadConfigFile(options.input, context.profile);
    const DeviceImage image = PackDeviceImage(loaded->config, context.profile);
    const std::vector<Target> targets = Targets(options, context);
    std::vector<Keyboard> keyboards;
    for (const Target& target : targets) {
        if (target.attached) {
            keyboards.push_back(Connect(context, target.selector));
        }
    }
    if (!options.backup.empty()) {
        SaveBackups(keyboards, options.backup, options.IsFleet(), context);
    }
    FleetWrite write(context.profile, image, options.readBack, options.ifDifferent);
    const std::vector<KeyboardOutcome> outcomes =
        Reachable(WithAbsent(write.Run(std::move(keyboards)), targets), options, context);
    KeepVerified(outcomes, loaded->config, options, context);
    if (options.json) {
        return ReportJson(outcomes, options, context);
    }
    if (options.IsFleet()) {
        return ReportFleet(outcomes);
    }
    const KeyboardOutcome& outcome = outcomes.front();
    if (!outcome.verified) {
        throw ToolError(outcome.reason, kExitFailed);
    }
    if (outcome.unchanged) {
        std::cerr << "kitctl: the keyboard " << outcome.selector << " holds " << MessageFileName(options.input)
                  << " already: not written (unchanged)\n";
        return kExitOk;
    }
    std::cerr << "kitctl: written " << MessageFileName(options.input) << " into the keyboard " << outcome.selector
              << " (verified)\n";
    return kExitOk;
}

} // namespace kit::ctl
