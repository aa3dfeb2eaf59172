#pragma once
// Holds reports to the pace of a USB full-speed interrupt endpoint: one report per
// millisecond. An idle pacer lets the next report through at once.
#include <chrono>
#include <thread>

namespace kit::emu {

class Pacer {
public:
    explicit Pacer(bool enabled) : enabled_(enabled) {}

    void wait() {
        if (!enabled_) {
            return;
        }
        const auto now = Clock::now();
        if (next_ > now) {
            std::this_thread::sleep_until(next_);
            next_ += kInterval;
        } else {
            next_ = now + kInterval;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kInterval{1000};
    bool enabled_;
    Clock::time_point next_{};
};

} // namespace kit::emu
