#pragma once
// Qt's own texts (file dialogs, an edit box's context menu, standard buttons) in the interface
// language: Qt's Chinese translations with the Chinese interface, Qt's English otherwise.
#include "ui/platform/UiResources.h"

namespace kit {

// Installs (or, for English, removes) Qt's translations; returns whether Qt's texts now follow
// the set (false when Qt's Chinese translations are not installed on the system).
bool InstallQtTranslations(StringSet set);

} // namespace kit
