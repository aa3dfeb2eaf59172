// Reads any text as a configuration file for each model, checks the result, and follows it
// through a save and a second open (exactly the same) and the keyboard (the same but for the
// Enter tick of a track that is off), with support/ConfigRoundTrip.h, as the tests do.
#include "FuzzChecks.h"
#include "file/ConfigText.h"
#include "support/ConfigRoundTrip.h"

#include <cstdio>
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
        if (const std::string fault = test::RoundTripFault(text, profile); !fault.empty()) {
            std::fprintf(stderr, "%s: %s\n", std::string(profile.modelName).c_str(), fault.c_str());
            Require(false);
        }
    }
    return 0;
}
