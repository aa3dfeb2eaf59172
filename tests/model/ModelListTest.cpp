// The list of models as CMake reads it (res/models.txt, handed over by CMake) and the words of the
// tools' --model option, both against the model profiles.
#include "model/ModelNames.h"
#include "model/ModelProfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kit {
namespace {

struct ListedModel {
    std::string name, program;
    int layers = 0;
};

// KIT_CMAKE_MODELS: "Brindle BrindleKit 6,Sorrel SorrelKit 6,...", one entry for each line.
std::vector<ListedModel> CMakeModels() {
    std::vector<ListedModel> models;
    std::istringstream list(KIT_CMAKE_MODELS);
    for (std::string entry; std::getline(list, entry, ',');) {
        ListedModel model;
        std::istringstream(entry) >> model.name >> model.program >> model.layers;
        models.push_back(model);
    }
    return models;
}

TEST(ModelList, CMakeListMatchesProfiles) {
    const std::vector<ListedModel> listed = CMakeModels();
    ASSERT_EQ(listed.size(), kAllModels.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const ModelProfile& profile = ProfileFor(kAllModels[i]);
        SCOPED_TRACE(profile.modelName);
        EXPECT_EQ(listed[i].name, profile.modelName);
        EXPECT_EQ(listed[i].program, profile.programName);
        EXPECT_EQ(listed[i].layers, profile.layerCount);
    }
}

TEST(ModelNames, ParsesAnyCaseAndNamesTheChoicesOtherwise) {
    EXPECT_EQ(ModelNameChoices(), "brindle, sorrel, tallow or quill");
    std::string error;
    EXPECT_EQ(ParseModelName("QUILL", error), Model::Quill);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ParseModelName("walnut", error), std::nullopt);
    EXPECT_EQ(error, "unknown model 'walnut' (expected brindle, sorrel, tallow or quill)");
}

} // namespace
} // namespace kit
