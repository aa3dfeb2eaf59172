#pragma once
// What the setting dialogs share when they are built: the template's controls, the fixed
// client size, the caption, a frame with only a close box, and push buttons that run the
// dialog's command of their ID.
#include "ui/platform/DialogTemplate.h"

namespace kit {

class DialogWindow;

// Builds `dialog` from template `templateId` in the interface language and returns the
// template (an empty one when it is missing, so that a broken resource shows an empty box).
DialogTemplate BuildFromTemplate(DialogWindow& dialog, int templateId);

} // namespace kit
