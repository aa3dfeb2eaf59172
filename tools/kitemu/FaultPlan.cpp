/*
 * Turns text such as "drop@3" into a Fault and hands pending faults out from the front of a queue.
 * Parsing and describing share one name table, so a kind has the same name in both. ArmedFor
 * returns a copy and removes nothing; until Spend is called, the same fault arms again.
 */
#include "FaultPlan.h"

#include <array>
#include <charconv>
#include <utility>

namespace kit::emu {
namespace {

// A new kind needs a row here, a larger array size and its name in ParseFault's error text, which
// is written by hand.
constexpr std::array<std::pair<std::string_view, FaultKind>, 8> kKinds{{
    {"unplug", FaultKind::Unplug},
    {"corrupt", FaultKind::Corrupt},
    {"drop", FaultKind::Drop},
    {"stall", FaultKind::Stall},
    {"refuse-commit", FaultKind::RefuseCommit},
    {"fail-read", FaultKind::FailRead},
    {"bad-store", FaultKind::BadStore},
    {"fail-readback", FaultKind::FailReadBack},
}};

// Lists the exceptions, so a kind not named here requires @N.
bool TakesReport(FaultKind kind) {
    return kind != FaultKind::RefuseCommit && kind != FaultKind::FailRead && kind != FaultKind::BadStore &&
           kind != FaultKind::FailReadBack;
}

} // namespace

bool Fault::AppliesTo(bool write) const {
    switch (kind) {
    case FaultKind::RefuseCommit:
    case FaultKind::BadStore:
    case FaultKind::FailReadBack:
        return write;
    case FaultKind::FailRead:
        return !write;
    default:
        return true;
    }
}

std::string Fault::Describe() const {
    for (const auto& [name, value] : kKinds) {
        if (value == kind) {
            return TakesReport(kind) ? std::string(name) + " at data report " + std::to_string(report)
                                     : std::string(name);
        }
    }
    return "?";
}

std::optional<Fault> ParseFault(std::string_view text, std::string& error) {
    const auto at = text.find('@');
    const std::string_view name = text.substr(0, at);
    Fault fault;
    bool known = false;
    for (const auto& [kindName, value] : kKinds) {
        if (kindName == name) {
            fault.kind = value;
            known = true;
        }
    }
    if (!known) {
        error = "unknown fault '" + std::string(name) +
                "' (use unplug, corrupt, drop, stall, refuse-commit, fail-read, bad-store or fail-readback)";
        return std::nullopt;
    }
    // Without '@', substr(0, npos) above took the whole text as the name.
    if (at == std::string_view::npos) {
        if (TakesReport(fault.kind)) {
            error = "fault '" + std::string(text) + "' needs @N, the report at which it happens";
            return std::nullopt;
        }
        return fault;
    }
    const std::string_view number = text.substr(at + 1);
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), fault.report);
    // The end check refuses "12x", where from_chars stops after 12 without an error; a number too
    // large for report fails through ec. Kinds that ignore N still need a valid one after '@'.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
        error = "fault '" + std::string(text) + "': '" + std::string(number) + "' is not a report number";
        return std::nullopt;
    }
    return fault;
}

std::optional<Fault> FaultPlan::ArmedFor(bool write) const {
    // Only the front is examined: with fail-read first, a write gets nothing, even if a drop waits
    // behind it.
    if (pending_.empty() || !pending_.front().AppliesTo(write)) {
        return std::nullopt;
    }
    return pending_.front();
}

void FaultPlan::Spend() {
    if (!pending_.empty()) {
        pending_.pop_front();
    }
}

} // namespace kit::emu
