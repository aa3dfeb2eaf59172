// The udev rule must open exactly the keyboards the programs look for: a model missing from it
// leaves that keyboard reachable only by root, an ID the code does not use opens a stranger's
// device to the user at the seat. Each rule follows a comment naming its model (the build
// takes the AppStream hardware IDs from there too).
#include "device/UsbIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Rule {
    std::string model; // the comment line right above it
    std::string text;
    kit::UsbId id;
};

std::vector<Rule> ReadRules() {
    std::ifstream file(KIT_UDEV_RULE_PATH);
    EXPECT_TRUE(file) << "cannot read " << KIT_UDEV_RULE_PATH;
    const std::regex idPattern(R"re(ATTRS\{idVendor\}=="([0-9a-fA-F]{4})".*ATTRS\{idProduct\}=="([0-9a-fA-F]{4})")re");
    std::vector<Rule> rules;
    std::string comment;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            comment = line.substr(line.find_first_not_of("# "));
            continue;
        }
        std::smatch match;
        EXPECT_TRUE(std::regex_search(line, match, idPattern)) << "a rule without both IDs: " << line;
        if (!match.empty()) {
            rules.push_back({comment,
                             line,
                             {static_cast<std::uint16_t>(std::stoul(match[1], nullptr, 16)),
                              static_cast<std::uint16_t>(std::stoul(match[2], nullptr, 16))}});
        }
        comment.clear();
    }
    return rules;
}

TEST(UdevRule, OpensEachModelsKeyboardUnderItsIdsAndNothingElse) {
    std::map<std::string, kit::UsbId> inRule;
    for (const Rule& rule : ReadRules()) {
        EXPECT_TRUE(inRule.emplace(rule.model, rule.id).second)
            << "model '" << rule.model << "' has two rules, or a rule has no model comment: " << rule.text;
    }
    std::map<std::string, kit::UsbId> inCode;
    for (kit::Model model : kit::kAllModels) {
        inCode.emplace(std::string(kit::ProfileFor(model).modelName), kit::DefaultUsbId(model));
    }
    ASSERT_EQ(inRule.size(), inCode.size());
    for (const auto& [model, id] : inCode) {
        ASSERT_TRUE(inRule.contains(model)) << "no rule for " << model;
        EXPECT_EQ(inRule.at(model), id) << model;
    }
}

TEST(UdevRule, GrantsOnlySeatAccessToHidrawNodes) {
    for (const Rule& rule : ReadRules()) {
        EXPECT_NE(rule.text.find(R"(SUBSYSTEM=="hidraw")"), std::string::npos) << rule.text;
        EXPECT_NE(rule.text.find(R"(TAG+="uaccess")"), std::string::npos) << rule.text;
        EXPECT_EQ(rule.text.find("MODE="), std::string::npos) << "opens the node to every user: " << rule.text;
    }
}

} // namespace
