#pragma once
// The dialog font every window is laid out in and draws with: 9-point Microsoft YaHei, or
// WenQuanYi Micro Hei where it is missing.
#include <QFont>

class QWidget;

namespace kit {

// Every property of the returned font is set explicitly, so that a window given it keeps it
// whole: a desktop's platform theme (qt6ct, the GTK theme) that later replaces the
// application's font, or gives some classes of control fonts of their own, changes nothing of it.
QFont DialogFont();

// Gives `window` the dialog font and returns the font it now draws with, to lay it out from.
QFont ApplyDialogFont(QWidget& window);

} // namespace kit
