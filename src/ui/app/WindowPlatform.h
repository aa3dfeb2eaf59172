#pragma once
// Which of Qt's window platforms the program asks for, before its QApplication exists.
//
// On a Wayland desktop that runs XWayland (DISPLAY and WAYLAND_DISPLAY both set) the program
// runs on X through it, as on an X desktop. Its windows are fixed-size modal boxes that need
// what only X gives them: boxes placed centred on the main window (a Wayland client cannot
// place its windows at all), title bars drawn by the desktop from the windows' own buttons (Qt's
// own Wayland title bars give the transfer box a Close button that does nothing and the fixed
// About box a maximise button, and cut the title "Data Transmission"). Where X cannot be
// reached Qt falls back to Wayland, and where there is no XWayland Qt's own choice stands.
// QT_QPA_PLATFORM, when set (QT_QPA_PLATFORM=wayland), is the user's choice and is kept.
#include <functional>
#include <string>

namespace kit {

// The platform list to ask for ("xcb;wayland"), or "" to leave the choice to Qt, given the
// environment as `variable` reads it ("" for an unset variable).
std::string ChooseWindowPlatform(const std::function<std::string(const char*)>& variable);

// Asks Qt for the chosen platform while it lives: for the QApplication made meanwhile, not for
// the programs this one starts (a document viewer keeps its own choice).
class WindowPlatformRequest {
public:
    WindowPlatformRequest();
    ~WindowPlatformRequest();
    WindowPlatformRequest(const WindowPlatformRequest&) = delete;
    WindowPlatformRequest& operator=(const WindowPlatformRequest&) = delete;

private:
    bool set_ = false;
};

} // namespace kit
