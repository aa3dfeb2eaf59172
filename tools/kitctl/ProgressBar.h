#pragma once
// The progress of a transfer on stderr, redrawn in place: "emu:tallow-812 [#####.....] 50%".
// Drawn only when stderr is a terminal, so that logs and pipes get nothing extra.
#include <iosfwd>
#include <string>

namespace kit::ctl {

class ProgressBar {
public:
    // Draws on out when enabled; Standard() decides by whether stderr is a terminal.
    ProgressBar(std::ostream& out, std::string label, bool enabled);
    static ProgressBar Standard(std::string label);

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar(); // ends the bar's line, so that what follows starts on a line of its own

    void Show(int percent);
    // From the next drawing on (the keyboard's name, once known).
    void SetLabel(std::string label) { label_ = std::move(label); }
    // Ends the bar's line now (before a result line is printed).
    void Finish();

private:
    std::ostream* out_;
    std::string label_;
    bool enabled_;
    bool drawn_ = false;
    int lastPercent_ = -1;
};

} // namespace kit::ctl
