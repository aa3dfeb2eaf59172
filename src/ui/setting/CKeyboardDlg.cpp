#include "ui/setting/CKeyboardDlg.h"

namespace kit {

// Placeholder until the board's controls are built: an empty dialog that writes nothing.
CKeyboardDlg::CKeyboardDlg(CTallowKitApp& app, QWidget* parent) : DialogWindow(parent), app_(app) {}

} // namespace kit
