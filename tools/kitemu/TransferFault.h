#pragma once
// The fault armed in one transfer, if any. Each method applies it at one point of the transfer
// and logs what it did; without a fault, or at any other point, it does nothing. The fault is
// used up in the plan only when it acts: a transfer that never reaches its point (a read shorter
// than N, a write the host abandons) leaves it armed for the next transfer. The write and the
// read share the handling of their data reports' faults.
#include "EmulatorLog.h"
#include "FaultPlan.h"

#include "protocol/Protocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit::emu {

// What becomes of a data report that a fault may strike.
enum class ReportFate {
    Passed,    // taken or sent, perhaps with a byte flipped
    Dropped,   // lost on the way
    Stalled,   // the keyboard takes and sends nothing more until the host disconnects
    Unplugged, // the keyboard vanishes
};

class TransferFault {
public:
    TransferFault() = default;
    // Arms the plan's next fault for a write or a read that starts now.
    TransferFault(FaultPlan& plan, bool write, const EmulatorLog& log)
        : fault_(plan.ArmedFor(write)), plan_(&plan), log_(&log) {}

    // " (fault: drop at data report 3)" for the line that starts the transfer, or nothing.
    std::string Described() const;
    // Applies the fault at data report index, whose payload carries carriedBytes bytes of the
    // image (a corrupted byte is one of them: flipping padding would change nothing).
    ReportFate AtDataReport(proto::Report& report, std::size_t index, std::size_t carriedBytes);
    // Whether the commit is refused although the image arrived whole.
    bool RefusesCommit();
    // Changes the image about to be stored, so that the store holds something else.
    void AlterStoredImage(std::vector<std::uint8_t>& image);
    // Whether reading the stored image back after a commit fails (the new image is current).
    bool FailsReadBack();
    // Whether the read fails before it sends anything.
    bool FailsRead();

private:
    bool Is(FaultKind kind) const { return fault_ && fault_->kind == kind; }
    // The fault acts now: logged, and used up in the plan.
    void Act(const std::string& line);

    std::optional<Fault> fault_;
    FaultPlan* plan_ = nullptr;        // set whenever fault_ is
    const EmulatorLog* log_ = nullptr; // set whenever fault_ is
};

} // namespace kit::emu
