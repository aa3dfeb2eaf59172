#pragma once
// Messages the device library posts to the window it was given (1024 + offset).
namespace kit {

inline constexpr int UM_USB_ONLINE = 2024;
inline constexpr int UM_USB_OFFLINE = 2025;
inline constexpr int UM_TRANSFER_RESULT = 2026;   // wParam: a TransferResult
inline constexpr int UM_TRANSFER_PROGRESS = 2027; // wParam: percentage 0..100
// The keyboard is attached but this user may not open it; the window stays off-line. Posted
// once each time that state begins (and has lasted two polls, so that the moment between a
// node's creation and udev's granting access to it does not count). The state ends with
// UM_USB_ONLINE when access is granted, or UM_USB_OFFLINE when the keyboard is gone.
inline constexpr int UM_USB_NO_ACCESS = 2028;

enum TransferResult : int {
    kReadFailed = 1,
    kReadSucceeded = 2,
    kWriteFailed = 3,
    kWriteSucceeded = 4,
};

} // namespace kit
