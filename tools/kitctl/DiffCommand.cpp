#include "DiffCommand.h"

#include "ConfigDiff.h"
#include "ExitCodes.h"
#include "FileInput.h"
#include "KeyboardWork.h"
#include "ToolError.h"

#include "file/DeviceImage.h"
#include "file/FileNameText.h"
#include "model/KeyValueCatalogue.h"
#include "protocol/Protocol.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

namespace kit::ctl {
namespace {

struct DiffOptions {
    std::string a;
    std::string b;
    bool json = false;
};

// The empty test comes first because front() on an empty string is undefined.
bool NamesKeyboard(const std::string& source) {
    return !source.empty() && source.front() == '@';
}

// A keyboard is read through the device library; a diff of two files never opens it.
KeyConfig LoadSource(const ToolContext& context, const std::string& source) {
    if (!NamesKeyboard(source)) {
        return LoadConfigFile(source, context.profile)->config;
    }
    return ReadKeyboardSource(context, source.substr(1));
}

// Only keyboard failures are told apart by exit code: 3 gives "noKeyboard", 4 gives
// "keyboardRead". A file source is "file" whatever the code.
std::string FailureKind(const std::string& source, int exitCode) {
    if (!NamesKeyboard(source)) {
        return "file";
    }
    switch (exitCode) {
    case kExitNoDevice:
        return "noKeyboard";
    case kExitKeyboardFailed:
        return "keyboardRead";
    default:
        return "keyboardChoice"; // several attached and none named
    }
}

// The configuration a keyboard gives back once it holds image: what it cannot hold is gone.
KeyConfig AsTheKeyboardHoldsIt(const DeviceImage& image, const ModelProfile& profile) {
    const auto loaded = StartUpConfig(profile);
    UnpackDeviceImage(ReadImageFromWriteImage(image, proto::kReadDataReport), profile, loaded->config);
    return loaded->config;
}

std::string Hex(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The closing line when the configurations agree and the stored bytes do not.
std::string BytesDifferLine(const KeyboardComparison& bytes) {
    const std::string keyboardCrc =
        bytes.keyboardCrc ? " (CRC-32 " + Hex(*bytes.keyboardCrc) + ", the file's " + Hex(bytes.imageCrc) + ")" : "";
    return "the configurations read the same, but the keyboard's stored bytes differ from the file's image" +
           keyboardCrc + ": damage that the configuration does not show; write the file again\n";
}

ByteComparison ToByteComparison(const KeyboardComparison& bytes) {
    return {bytes.imageCrc, bytes.keyboardCrc, bytes.readNeeded, bytes.bytesDiffer};
}

int RunDiff(const DiffOptions& options, const ToolContext& context) {
    const std::string aName = MessageFileName(options.a);
    const std::string bName = MessageFileName(options.b);
    // With --json a failure is a JSON document too, so that a script reading stdout learns what
    // failed; the one line on stderr and the exit code stay as without it.
    const auto guarded = [&](const std::string& side, const std::string& source, auto&& load) {
        try {
            return load();
        } catch (const ToolError& error) {
            if (options.json) {
                const DiffFailure failure{side, FailureKind(source, error.ExitCode()), error.what(), error.ExitCode()};
                std::cout << FormatDiffFailureJson(failure, context.modelName, aName, bName) << std::flush;
            }
            throw;
        }
    };
    const auto load = [&](const std::string& side, const std::string& source) {
        return guarded(side, source, [&] { return LoadSource(context, source); });
    };
    const bool aKeyboard = NamesKeyboard(options.a);
    const bool bKeyboard = NamesKeyboard(options.b);
    std::optional<KeyboardComparison> bytes;
    KeyConfig a;
    KeyConfig b;
    if (aKeyboard != bKeyboard) {
        // A file against a keyboard: the keyboard holds bytes, so the bytes are compared first, and
        // the whole image is read only when they differ.
        const std::string& keyboard = aKeyboard ? options.a : options.b;
        const KeyConfig file = load(aKeyboard ? "b" : "a", aKeyboard ? options.b : options.a);
        const DeviceImage image = PackDeviceImage(file, context.profile);
        bytes = guarded(aKeyboard ? "a" : "b", keyboard,
                        [&] { return CompareKeyboardWithImage(context, keyboard.substr(1), image); });
        const KeyConfig held =
            bytes->keyboardConfig ? *bytes->keyboardConfig : AsTheKeyboardHoldsIt(image, context.profile);
        a = aKeyboard ? held : file;
        b = aKeyboard ? file : held;
    } else {
        a = load("a", options.a);
        b = load("b", options.b);
    }
    auto differences = DiffConfigs(a, b, context.profile, KeyValueCatalogue::ForStringSet(StringSet::English));
    // Against a keyboard, what writing the file again cannot change is a note, not a difference:
    // a check that a keyboard holds its file must not fail (or rewrite it) for ever.
    const auto notes = TakeWhatTheKeyboardCannotHold(differences, a, b, aKeyboard, bKeyboard);
    if (bytes && !bytes->readNeeded) {
        differences.clear(); // the keyboard holds the file's image: whatever else it gives back, it is the same
    }
    const bool bytesDiffer = bytes && bytes->bytesDiffer;
    if (options.json) {
        std::cout << FormatDiffJson(differences, context.modelName, aName, bName, notes,
                                    bytes ? std::optional(ToByteComparison(*bytes)) : std::nullopt);
    } else {
        std::cout << FormatDiffText(differences, notes,
                                    bytesDiffer && differences.empty() ? BytesDifferLine(*bytes) : std::string());
    }
    return differences.empty() && !bytesDiffer ? kExitOk : kExitFailed;
}

} // namespace

void RegisterDiffCommand(CommandRegistry& registry) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App& command = registry.Add(
        "diff",
        "List every difference between two configurations, key by key and layer by layer, card track by card "
        "track, and the key properties; a file against a keyboard is compared by the stored image's checksum "
        "first, and read only when it differs; exit 1 when they differ (also in bytes alone), 4 when reading "
        "the keyboard fails",
        [options](const ToolContext& context) { return RunDiff(*options, context); });
    const char* sourceHelp = "configuration file (.dat), or @ for the attached keyboard (@SELECTOR for one of several)";
    command.add_option("A", options->a, sourceHelp)->required();
    command.add_option("B", options->b, sourceHelp)->required();
    command.add_flag("--json", options->json, "print JSON for scripts (schema in docs/kitctl.md)");
}

} // namespace kit::ctl
