#pragma once
// Holds reports to the pace of a USB full-speed interrupt endpoint: one report per
// millisecond on a fixed grid, which starts afresh at each connection. An idle pacer lets the
// next report through at once.
#include <chrono>
#include <thread>

namespace kit::emu {

class Pacer {
public:
    explicit Pacer(bool enabled) : enabled_(enabled) {}

    void Wait() {
        if (!enabled_) {
            return;
        }
        const auto now = Clock::now();
        if (next_ > now) {
            std::this_thread::sleep_until(next_);
            next_ += kInterval;
        } else if (now - next_ < kCatchUp) {
            // Late within a stream (the sleep overshot, or the process was not scheduled): keep
            // the millisecond grid, as USB frames do, instead of letting every delay add up.
            next_ += kInterval;
        } else {
            next_ = now + kInterval; // idle: the next report goes at once
        }
    }

    // A new host: its first report goes at once and starts the grid. The old grid must not carry
    // over: a host that connects within the catch-up window would have its first reports let
    // through unpaced, to make up for slots that belonged to the connection before.
    void Restart() { next_ = {}; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kInterval{1000};
    static constexpr std::chrono::microseconds kCatchUp{10000};
    bool enabled_;
    Clock::time_point next_{}; // the clock's epoch is long past: idle
};

} // namespace kit::emu
