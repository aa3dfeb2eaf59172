#pragma once
// kitctl's exit codes. Scripts rely on these numbers; never renumber them.

namespace kit::ctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // check found problems; a transfer failed
inline constexpr int kExitUsage = 2;    // bad usage, unreadable input, unwritable output
inline constexpr int kExitNoDevice = 3; // no keyboard attached
// Reading a keyboard failed where 1 already means something else: diff's @ (1: they differ).
// The read and write commands keep 1 for a failed transfer, as they always had.
inline constexpr int kExitKeyboardFailed = 4;

} // namespace kit::ctl
