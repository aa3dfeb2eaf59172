/*
 * Picks a window platform from the environment and holds that choice in QT_QPA_PLATFORM for the
 * lifetime of one object.
 */
#include "ui/app/WindowPlatform.h"

#include <cstdlib>

namespace kit {
namespace {

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::string ChooseWindowPlatform(const std::function<std::string(const char*)>& variable) {
    if (!variable(kPlatformVariable).empty()) {
        return {};
    }
    if (!variable("WAYLAND_DISPLAY").empty() && !variable("DISPLAY").empty()) {
        return "xcb;wayland"; // Qt takes the first that starts
    }
    return {};
}

WindowPlatformRequest::WindowPlatformRequest() {
    const std::string platform = ChooseWindowPlatform(Variable);
    if (!platform.empty()) {
        // Overwriting is needed because a variable that is set but empty counts as unset above.
        set_ = setenv(kPlatformVariable, platform.c_str(), 1) == 0;
    }
}

WindowPlatformRequest::~WindowPlatformRequest() {
    // A value that was there before is not this object's to remove.
    if (set_) {
        unsetenv(kPlatformVariable);
    }
}

} // namespace kit
