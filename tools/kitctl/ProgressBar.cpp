/*
 * Redraws one line in place: Show starts with a carriage return and writes no newline, so each
 * drawing covers the one before. Finish, which the destructor also calls, ends that line once and
 * does nothing if no bar was drawn.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace kit::ctl {

ProgressBar::ProgressBar(std::ostream& out, std::string label, bool enabled)
    : out_(&out), label_(std::move(label)), enabled_(enabled) {}

ProgressBar ProgressBar::Standard(std::string label) {
    return ProgressBar(std::cerr, std::move(label), ::isatty(STDERR_FILENO) == 1);
}

ProgressBar::~ProgressBar() {
    Finish();
}

void ProgressBar::Show(int percent) {
    percent = std::clamp(percent, 0, 100);
    // The library reports every packet; redraw only when the figure changes.
    if (!enabled_ || percent == lastPercent_) {
        return;
    }
    constexpr int kWidth = 40;
    // Integer division rounds down: 50 gives 20 marks and 99 gives 39, so the bar is full only at
    // 100.
    const int filled = percent * kWidth / 100;
    *out_ << '\r' << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << percent << '%' << std::flush;
    drawn_ = true;
    lastPercent_ = percent;
}

void ProgressBar::Finish() {
    if (drawn_) {
        *out_ << '\n' << std::flush;
        drawn_ = false;
    }
}

} // namespace kit::ctl
