#pragma once
// Messages between the program's own windows (1024 + offset), posted with kit::PostWindowMessage.
#include <cstdint>

namespace kit {

inline constexpr int UM_KEY_RBUTTONUP = 2124; // key button -> main dialog, wParam: control ID
// lParam of UM_KEY_RBUTTONUP when the menu key or Shift+F10 asked for the menu: it opens at the
// key, not at the mouse pointer.
inline constexpr std::intptr_t kMenuFromKeyboard = 1;
inline constexpr int UM_KEY_HOVER = 2125;
inline constexpr int UM_KEY_LEAVE = 2126;
inline constexpr int UM_EDIT_DBLCLK = 3124;     // CEditCtrl -> its dialog, wParam: control ID
inline constexpr int UM_MSGBOX_CLOSE = 4124;    // ends a message box with result 1
inline constexpr int UM_MSGBOX_PROGRESS = 4125; // wParam: percentage

// Results of a modal run.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

} // namespace kit
