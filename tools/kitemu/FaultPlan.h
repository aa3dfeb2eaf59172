#pragma once
// Faults to inject into the next transfers, one at a time in the order given, each used once: by
// the first transfer that reaches the point where it acts.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kit::emu {

enum class FaultKind { Unplug, Corrupt, Drop, Stall, RefuseCommit, FailRead, BadStore, FailReadBack };

struct Fault {
    FaultKind kind = FaultKind::Drop;
    std::size_t report = 0; // data report, counted from 0 within the transfer

    // Whether the fault can happen in a write (else in a read).
    bool AppliesTo(bool write) const;
    std::string Describe() const;
};

// "KIND@N"; refuse-commit, fail-read, bad-store and fail-readback take no N (one is accepted and ignored). Nothing,
// with the reason in error, when the text is not a fault.
std::optional<Fault> ParseFault(std::string_view text, std::string& error);

class FaultPlan {
public:
    void Add(const Fault& fault) { pending_.push_back(fault); }
    // The fault armed in a transfer that starts now: the next one, if it can happen in this
    // direction (one that cannot waits for a transfer in which it can). It stays next until
    // Spend(), so that a transfer that ends before the fault's point leaves it to the next one.
    std::optional<Fault> ArmedFor(bool write) const;
    // The armed fault has acted: the one after it is next.
    void Spend();
    bool Empty() const { return pending_.empty(); }

private:
    std::deque<Fault> pending_;
};

} // namespace kit::emu
