#pragma once
// kitctl's exit codes. Scripts rely on these numbers; never renumber them.

namespace kit::ctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // check found problems; a transfer failed
inline constexpr int kExitUsage = 2;    // bad usage, unreadable input, unwritable output
inline constexpr int kExitNoDevice = 3; // no keyboard attached

} // namespace kit::ctl
