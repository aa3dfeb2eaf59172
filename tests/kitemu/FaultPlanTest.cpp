// kitemu's fault plan: the --fault arguments it parses and the order it uses them in.
#include "FaultPlan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {
namespace {

// A report number must be all digits: a missing one, a letter or a minus sign is refused, and so
// is a kind that needs a number but has no "@". The two kinds written without a number are
// expected to carry report 0.
TEST(FaultPlanTest, ParsesKindAtReport) {
    struct Case {
        std::string_view text;
        bool ok;
        emu::FaultKind kind;
        std::size_t report;
    };
    const Case cases[] = {
        {"unplug@0", true, emu::FaultKind::Unplug, 0},
        {"corrupt@516", true, emu::FaultKind::Corrupt, 516},
        {"drop@3", true, emu::FaultKind::Drop, 3},
        {"stall@7", true, emu::FaultKind::Stall, 7},
        {"refuse-commit", true, emu::FaultKind::RefuseCommit, 0},
        {"fail-read@9", true, emu::FaultKind::FailRead, 9},
        {"fail-readback", true, emu::FaultKind::FailReadBack, 0},
        {"drop", false, {}, 0},
        {"drop@", false, {}, 0},
        {"drop@x", false, {}, 0},
        {"drop@-1", false, {}, 0},
        {"melt@1", false, {}, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto fault = emu::ParseFault(c.text, error);
        // Stops at a wrong outcome, because the lines below dereference the optional.
        ASSERT_EQ(fault.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(fault->kind, c.kind) << c.text;
            // These two kinds are checked by kind alone; fail-readback, also written without a
            // number, must still give report 0.
            if (c.kind != emu::FaultKind::RefuseCommit && c.kind != emu::FaultKind::FailRead) {
                EXPECT_EQ(fault->report, c.report) << c.text;
            }
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

// Only the oldest unspent fault can be armed. The argument is the direction, true for writing, and
// asking does not use the fault up; Spend does.
TEST(FaultPlanTest, FaultsAreUsedOnceInOrderAndWaitForTheirDirection) {
    emu::FaultPlan plan;
    plan.Add({emu::FaultKind::RefuseCommit, 0});
    plan.Add({emu::FaultKind::Drop, 2});
    EXPECT_FALSE(plan.ArmedFor(false)); // a read cannot use a refused commit: it waits
    EXPECT_EQ(plan.ArmedFor(true)->kind, emu::FaultKind::RefuseCommit);
    EXPECT_EQ(plan.ArmedFor(true)->kind, emu::FaultKind::RefuseCommit); // armed until it acts
    // Removes the refused commit, which lets the drop behind it come forward for reads.
    plan.Spend();
    EXPECT_EQ(plan.ArmedFor(false)->kind, emu::FaultKind::Drop);
    plan.Spend();
    EXPECT_FALSE(plan.ArmedFor(true));
    EXPECT_TRUE(plan.Empty());
}

} // namespace
} // namespace kit
