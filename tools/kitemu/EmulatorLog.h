#pragma once
// kitemu's account of what it does: one line per event on stderr, "kitemu tallow: write committed".
#include <iostream>
#include <string>
#include <utility>

namespace kit::emu {

class EmulatorLog {
public:
    explicit EmulatorLog(std::string modelName) : modelName_(std::move(modelName)) {}

    void Write(const std::string& line) const {
        // Flushed at once: tests and users watch the lines as the transfers happen.
        std::cerr << "kitemu " << modelName_ << ": " << line << std::endl;
    }

private:
    std::string modelName_;
};

} // namespace kit::emu
