#pragma once
// Faults to inject into the next transfers, each used once, in the order given.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kit::emu {

enum class FaultKind { Unplug, Corrupt, Drop, Stall, RefuseCommit, FailRead, BadStore };

struct Fault {
    FaultKind kind = FaultKind::Drop;
    std::size_t report = 0; // data report, counted from 0 within the transfer

    // Whether the fault can happen in a write (else in a read).
    bool AppliesTo(bool write) const;
    std::string Describe() const;
};

// "KIND@N"; refuse-commit, fail-read and bad-store take no N (one is accepted and ignored). Nothing, with
// the reason in error, when the text is not a fault.
std::optional<Fault> ParseFault(std::string_view text, std::string& error);

class FaultPlan {
public:
    void Add(const Fault& fault) { pending_.push_back(fault); }
    // The fault for a transfer that starts now: the next one, if it can happen in this
    // direction. One that cannot waits for a transfer in which it can.
    std::optional<Fault> TakeFor(bool write);
    bool Empty() const { return pending_.empty(); }

private:
    std::deque<Fault> pending_;
};

} // namespace kit::emu
