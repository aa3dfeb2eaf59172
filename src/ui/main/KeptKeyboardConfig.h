#pragma once
// The windows' share of the configurations kept of each keyboard (file/KeptConfigStore.h): after a
// verified write and after a read, the configuration the keyboard then holds goes into the
// user's state folder under the keyboard's identity, as kitctl's write keeps it, so that
// `kitctl restore` can put it back. Nothing of it shows: a configuration that cannot be kept is
// let go without a word, and the transfer's boxes stay as they are.
#include <string_view>

namespace kit {

class CTallowKitDlg;

// Keeps the dialog's configuration for the keyboard the last transfer ran on; what: "write" or
// "read".
void KeepKeyboardConfig(CTallowKitDlg& dialog, std::string_view what);

} // namespace kit
