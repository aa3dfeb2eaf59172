// The udev rule must open exactly the keyboards the programs look for: a model missing from it
// leaves that keyboard reachable only by root, an ID the code does not use opens a stranger's
// device to the user at the seat. Each ID line follows a comment naming its model (the build
// takes the AppStream hardware IDs from there too). That udev then tags only the programming
// interface is tested with udev itself (tests/device/UdevRuleTaggingTest.cpp).
#include "device/internal/UsbIds.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<std::string> ReadLines() {
    std::ifstream file(KIT_UDEV_RULE_PATH);
    EXPECT_TRUE(file) << "cannot read " << KIT_UDEV_RULE_PATH;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines with both IDs, each with the model comment right above it.
std::vector<Rule> ReadRules() {
    const std::regex idPattern(R"re(ATTRS\{idVendor\}=="([0-9a-fA-F]{4})".*ATTRS\{idProduct\}=="([0-9a-fA-F]{4})")re");
    std::vector<Rule> rules;
    std::string comment;
    for (const std::string& line : ReadLines()) {
        if (!line.empty() && line[0] == '#') {
            comment = line.size() > 2 ? line.substr(2) : "";
            continue;
        }
        std::smatch match;
        if (std::regex_search(line, match, idPattern)) {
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

TEST(UdevRule, GrantsOnlySeatAccessAndOnlyToHidrawNodes) {
    const auto lines = ReadLines();
    ASSERT_FALSE(lines.empty());
    const auto first =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.starts_with("#"); });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*first, R"(SUBSYSTEM!="hidraw", GOTO="keyboardkit_end")");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("MODE="), std::string::npos) << "opens the node to every user: " << line;
        EXPECT_EQ(line.find("GROUP="), std::string::npos) << "opens the node to a group: " << line;
    }
}

} // namespace
