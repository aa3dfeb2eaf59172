/*
 * Carries out a transfer's one planned fault: both data streams ask at each report whether it
 * strikes, while commit, store and read start each check for their own kind.
 */
#include "TransferFault.h"

namespace kit::emu {

std::string TransferFault::Described() const {
    return fault_ ? " (fault: " + fault_->Describe() + ")" : "";
}

ReportFate TransferFault::AtDataReport(proto::Report& report, std::size_t index, std::size_t carriedBytes) const {
    if (!fault_ || fault_->report != index) {
        return ReportFate::Passed;
    }
    const std::string which = std::to_string(index);
    switch (fault_->kind) {
    case FaultKind::Drop:
        Log("fault: dropped data report " + which);
        return ReportFate::Dropped;
    case FaultKind::Corrupt:
        // Skips the report id in byte 0 and wraps within the image bytes, so carriedBytes must not
        // be 0: index 65 with 63 carried bytes flips report[3].
        report[1 + index % carriedBytes] ^= 0x5A;
        Log("fault: corrupted data report " + which);
        return ReportFate::Passed;
    case FaultKind::Stall:
        Log("fault: stalled at data report " + which);
        return ReportFate::Stalled;
    case FaultKind::Unplug:
        Log("fault: unplugged at data report " + which);
        return ReportFate::Unplugged;
    default:
        return ReportFate::Passed; // the faults of the commit and of the read's start
    }
}

bool TransferFault::RefusesCommit() const {
    if (Is(FaultKind::RefuseCommit)) {
        Log("fault: commit refused; nothing stored");
        return true;
    }
    return false;
}

void TransferFault::AlterStoredImage(std::vector<std::uint8_t>& image) const {
    if (Is(FaultKind::BadStore)) {
        Log("fault: storing something other than what was received");
        // Store calls this after the received checksum has matched, so the change shows only in
        // the checksum of the image read back. The image must not be empty.
        image[image.size() / 2] ^= 0x5A;
    }
}

bool TransferFault::FailsRead() const {
    if (Is(FaultKind::FailRead)) {
        Log("fault: read failed");
        return true;
    }
    return false;
}

} // namespace kit::emu
