/*
 * Turns the one fault held for a transfer into its effect. Each hook tests that fault first and,
 * only on a match, goes through Act, which logs and spends it in the plan; refusing, dropping or
 * stalling is left to the caller, told by the return value.
 */
#include "TransferFault.h"

namespace kit::emu {

// Call only once fault_ has matched: both pointers are null in a default-constructed object.
void TransferFault::Act(const std::string& line) {
    log_->Write(line);
    plan_->Spend();
}

std::string TransferFault::Described() const {
    return fault_ ? " (fault: " + fault_->Describe() + ")" : "";
}

ReportFate TransferFault::AtDataReport(proto::Report& report, std::size_t index, std::size_t carriedBytes) {
    if (!fault_ || fault_->report != index) {
        return ReportFate::Passed;
    }
    const std::string which = std::to_string(index);
    switch (fault_->kind) {
    case FaultKind::Drop:
        Act("fault: dropped data report " + which);
        return ReportFate::Dropped;
    case FaultKind::Corrupt:
        // Skips byte 0 and wraps within the carried bytes: index 70 with 60 carried flips
        // report[11]. carriedBytes must not be zero.
        report[1 + index % carriedBytes] ^= 0x5A;
        Act("fault: corrupted data report " + which);
        return ReportFate::Passed;
    case FaultKind::Stall:
        Act("fault: stalled at data report " + which);
        return ReportFate::Stalled;
    case FaultKind::Unplug:
        Act("fault: unplugged at data report " + which);
        return ReportFate::Unplugged;
    default:
        // Returns without Act, so the fault stays armed.
        return ReportFate::Passed; // the faults of the commit and of the read's start
    }
}

bool TransferFault::RefusesCommit() {
    if (Is(FaultKind::RefuseCommit)) {
        Act("fault: commit refused; nothing stored");
        return true;
    }
    return false;
}

void TransferFault::AlterStoredImage(std::vector<std::uint8_t>& image) {
    if (Is(FaultKind::BadStore)) {
        Act("fault: storing something other than what was received");
        // XOR with a nonzero value always changes the byte; the size stays the same. The image
        // must not be empty.
        image[image.size() / 2] ^= 0x5A;
    }
}

bool TransferFault::FailsReadBack() {
    if (Is(FaultKind::FailReadBack)) {
        Act("fault: the stored image cannot be read back");
        return true;
    }
    return false;
}

bool TransferFault::FailsRead() {
    if (Is(FaultKind::FailRead)) {
        Act("fault: read failed");
        return true;
    }
    return false;
}

} // namespace kit::emu
