#pragma once
// Pictures by number, from the artwork in res/art drawn into PNG files at build time: each at
// its own pixel size ("name.png") and at twice that for high-density screens ("name@2x.png").
// A bitmap is drawn with one colour transparent (white everywhere in this program). A picture
// that is missing or cannot be read gives a null pixmap, so its control draws nothing.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kit {

inline constexpr QRgb kTransparentWhite = 0xFFFFFF;

class Pictures {
public:
    // Compiled-in file (under :/art) of picture `id` for the current model at `scale` (1 or 2),
    // and its size in device-independent pixels; empty when the program has no such picture.
    static QString FileName(int id, int scale = 1);
    static QSize Size(int id);

    // The picture with every pixel of `transparent` left out, at the density of the screens
    // (the 2x drawing, with a device pixel ratio of 2, where a screen needs it); cached.
    static QPixmap Load(int id, QRgb transparent = kTransparentWhite);
    // The same drawing at `scale` (1 or 2), its device pixel ratio set to `scale`; not cached.
    static QImage LoadImage(int id, int scale, QRgb transparent = kTransparentWhite);

    // The program icon (picture 128), read when the window system first asks for it.
    static QIcon ProgramIcon();
    // A square icon from picture `id` (toolbar, message box).
    static QIcon Icon(int id);
};

} // namespace kit
