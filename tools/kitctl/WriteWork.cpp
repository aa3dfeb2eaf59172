// The work of write: every named keyboard checked first, then all written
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

// Every named keyboard must be attached before any is written: a mistyped selector must not
// leave a fleet half-written.
std::vector<std::string> Targets(const WriteOptions& options, const ToolContext& context) {
    const auto attached = KeyboardLink(context.profile.model).Devices();
    if (attached.empty()) {
        throw ToolError("no " + context.modelName + " keyboard attached", kExitNoDevice);
    }
    if (options.all) {
        std::vector<std::string> all;
        for (const DeviceInfo& info : attached) {
            all.push_back(info.selector);
        }
        return all;
    }
    if (options.devices.empty()) {
        return {""}; // the first, as the library takes it
    }
    std::vector<std::string> targets;
    for (const std::string& given : options.devices) {
        const std::string selector = ResolveSelector(attached, given, context.modelName);
        if (std::find(targets.begin(), targets.end(), selector) == targets.end()) {
            targets.push_back(selector);
        }
    }
    return targets;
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
    std::vector<Keyboard> keyboards;
    for (const std::string& selector : Targets(options, context)) {
        keyboards.push_back(Connect(context, selector));
    }
    if (!options.backup.empty()) {
        SaveBackups(keyboards, options.backup, options.IsFleet(), context);
    }
    FleetWrite write(context.profile, image, options.readBack, options.ifDifferent);
    const std::vector<KeyboardOutcome> outcomes = Reachable(write.Run(std::move(keyboards)), options, context);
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
