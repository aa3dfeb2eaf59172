#pragma once
// The fault that one transfer carries out, if any. Each method applies it at one point of the
// transfer and logs what it did; without a fault, or at any other point, it does nothing. The
// write and the read share the handling of their data reports' faults.
#include "EmulatorLog.h"
#include "FaultPlan.h"

#include "device/Protocol.h"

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
    TransferFault(std::optional<Fault> fault, const EmulatorLog& log) : fault_(fault), log_(&log) {}

    // " (fault: drop at data report 3)" for the line that starts the transfer, or nothing.
    std::string Described() const;
    // Applies the fault at data report index, whose payload carries carriedBytes bytes of the
    // image (a corrupted byte is one of them: flipping padding would change nothing).
    ReportFate AtDataReport(proto::Report& report, std::size_t index, std::size_t carriedBytes) const;
    // Whether the commit is refused although the image arrived whole.
    bool RefusesCommit() const;
    // Changes the image about to be stored, so that the store holds something else.
    void AlterStoredImage(std::vector<std::uint8_t>& image) const;
    // Whether the read fails before it sends anything.
    bool FailsRead() const;

private:
    bool Is(FaultKind kind) const { return fault_ && fault_->kind == kind; }
    void Log(const std::string& line) const { log_->Write(line); }

    std::optional<Fault> fault_;
    const EmulatorLog* log_ = nullptr; // set whenever fault_ is
};

} // namespace kit::emu
