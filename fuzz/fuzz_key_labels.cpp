// Reads any text as a labels file for each model: every label kept is for a key, lock position
// and layer the model has, within the length limit, and the lines kitctl writes for the labels
// read back as exactly the same labels without a complaint.
#include "FuzzChecks.h"
#include "file/KeyLabels.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kit;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (Model model : kAllModels) {
        const ModelProfile& profile = ProfileFor(model);
        const KeyLabels labels = ReadKeyLabels(text, profile, [](const ParseIssue& issue) {
            Require(issue.line >= 1 && issue.column >= 1 && !issue.reason.empty());
        });
        std::string written;
        for (const auto& [place, label] : labels.Entries()) {
            Require(profile.IsUsedRecord(place.first));
            Require(place.second >= kEveryLayer && place.second <= profile.layerCount);
            Require(label.size() <= kMaxLabelBytes);
            written += KeyLabelLine(place.first, place.second, label) + "\n";
        }
        bool complained = false;
        const KeyLabels again = ReadKeyLabels(written, profile, [&](const ParseIssue&) { complained = true; });
        Require(!complained && again.Entries() == labels.Entries());
    }
    return 0;
}
