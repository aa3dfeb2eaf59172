/*
 * Builds the JSON that scripts read: one form for the list of attached keyboards, one for the
 * outcomes of a write. Both open with the schema version and the model, then add one object per
 * keyboard.
 */
#include "KeyboardJson.h"

#include "JsonText.h"

#include <algorithm>

namespace kit::ctl {
namespace {

// The selector's prefix says how the keyboard is reached; a script should not have to parse it.
const char* DeviceKind(const std::string& selector) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (selector.rfind("emu:", 0) == 0) {
        return "emulated";
    }
    return selector.rfind("hid:", 0) == 0 ? "usb" : "other";
}

// Gives a script null for a value that is not known, rather than an empty string to test for.
Json OrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

Json OutcomeJson(const KeyboardOutcome& outcome) {
    // The order decides: a keyboard that was skipped reads "unchanged" even when verified is also
    // set, and "failed" is what remains when neither is.
    const char* result = outcome.unchanged ? "unchanged" : outcome.verified ? "written" : "failed";
    return Json{{"selector", outcome.selector},
                {"verified", outcome.verified},
                {"outcome", result},
                {"stored", outcome.stored},
                {"reason", outcome.verified ? Json(nullptr) : Json(outcome.reason)}};
}

} // namespace

std::string FormatDevicesJson(const std::vector<DeviceInfo>& attached, const std::string& modelName) {
    Json json;
    json["schema"] = kKeyboardSchemaVersion;
    json["model"] = modelName;
    // Made an array before the loop, so that no keyboards print as [] and the field is always
    // there.
    json["devices"] = Json::array();
    for (const DeviceInfo& info : attached) {
        // Unlike serial and port, identity is not null when missing: it falls back to the
        // selector, so a script can always use it as a key.
        json["devices"].push_back(Json{{"selector", info.selector},
                                       {"kind", DeviceKind(info.selector)},
                                       {"description", info.description},
                                       {"mayOpen", info.mayOpen},
                                       {"serial", OrNull(info.serial)},
                                       {"port", OrNull(info.port)},
                                       {"identity", info.identity.empty() ? info.selector : info.identity}});
    }
    return JsonText(json);
}

std::string FormatWriteJson(const std::vector<KeyboardOutcome>& outcomes, const std::string& modelName,
                            const std::string& inputName, bool readBack) {
    Json json;
    json["schema"] = kKeyboardSchemaVersion;
    json["model"] = modelName;
    json["file"] = inputName;
    json["readBack"] = readBack;
    // With no outcomes at all this is true, as all_of is for an empty range.
    json["verified"] =
        std::all_of(outcomes.begin(), outcomes.end(), [](const KeyboardOutcome& outcome) { return outcome.verified; });
    json["keyboards"] = Json::array();
    for (const KeyboardOutcome& outcome : outcomes) {
        json["keyboards"].push_back(OutcomeJson(outcome));
    }
    return JsonText(json);
}

} // namespace kit::ctl
