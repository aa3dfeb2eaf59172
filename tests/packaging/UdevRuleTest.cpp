// The udev rule must open exactly the keyboards the programs look for: a model missing from it
// leaves that keyboard reachable only by root, an ID the code does not use opens a stranger's
// device to the user at the seat.
#include "device/UsbIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using IdPair = std::pair<std::uint16_t, std::uint16_t>;

struct RuleLine {
    std::string text;
    IdPair id;
};

std::vector<RuleLine> ReadRuleLines() {
    std::ifstream file(KIT_UDEV_RULE_PATH);
    EXPECT_TRUE(file) << "cannot read " << KIT_UDEV_RULE_PATH;
    const std::regex idPattern(R"re(ATTRS\{idVendor\}=="([0-9a-fA-F]{4})".*ATTRS\{idProduct\}=="([0-9a-fA-F]{4})")re");
    std::vector<RuleLine> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::smatch match;
        EXPECT_TRUE(std::regex_search(line, match, idPattern)) << "a rule without both IDs: " << line;
        if (!match.empty()) {
            lines.push_back({line,
                             {static_cast<std::uint16_t>(std::stoul(match[1], nullptr, 16)),
                              static_cast<std::uint16_t>(std::stoul(match[2], nullptr, 16))}});
        }
    }
    return lines;
}

TEST(UdevRule, OpensExactlyTheKeyboardsTheProgramsLookFor) {
    std::set<IdPair> inRule;
    for (const RuleLine& line : ReadRuleLines()) {
        EXPECT_TRUE(inRule.insert(line.id).second) << "listed twice: " << line.text;
    }
    std::set<IdPair> inCode;
    for (kit::Model model : kit::kAllModels) {
        const kit::UsbId id = kit::DefaultUsbId(model);
        inCode.insert({id.vendor, id.product});
    }
    EXPECT_EQ(inRule, inCode);
}

TEST(UdevRule, GrantsOnlySeatAccessToHidrawNodes) {
    for (const RuleLine& line : ReadRuleLines()) {
        EXPECT_NE(line.text.find(R"(SUBSYSTEM=="hidraw")"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(R"(TAG+="uaccess")"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("MODE="), std::string::npos) << "opens the node to every user: " << line.text;
    }
}

} // namespace
