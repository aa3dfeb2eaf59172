#pragma once
// The folders where the user's configuration files live: the one the file dialogs open in, and
// where work the program sets aside for the user is put, so that Open finds it.
#include <QString>

namespace kit {

struct ModelProfile;

// <data home>/<the model's data folder>; the file commands never create it.
QString ConfigFolder(const ModelProfile& profile);
// Where the file dialogs open: ConfigFolder when it exists, else the data home, else the
// home folder.
QString FileDialogStartFolder(const ModelProfile& profile);

} // namespace kit
