// Reads any text as a configuration file for each model, checks the result and writes it again.
#include "FuzzChecks.h"
#include "device/DeviceImage.h"
#include "file/ConfigText.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kit;
    const std::string_view text = TextUpToNull({reinterpret_cast<const char*>(data), size});
    for (Model model : kAllModels) {
        const ModelProfile& profile = ProfileFor(model);
        KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        int lastKey = -1;
        std::vector<ParseIssue> issues;
        ParseConfigText(
            text, profile, config,
            [&](int key) {
                Require(key > lastKey && profile.IsUsedRecord(key));
                lastKey = key;
            },
            &issues);
        for (const ParseIssue& issue : issues) {
            Require(issue.line >= 1 && issue.column >= 1 && !issue.reason.empty());
        }
        RequireInvariants(config, profile);
        // What was read can be written and packed.
        const std::string written = FormatConfigText(config, profile, "f.dat", [] { return LocalTime{2024, 1, 1}; });
        std::vector<ParseIssue> again;
        KeyConfig reread = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        ParseConfigText(written, profile, reread, {}, &again);
        Require(again.empty());
        Require(PackDeviceImage(config, profile).size() == DeviceImageBytes(profile));
    }
    return 0;
}
