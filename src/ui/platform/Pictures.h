#pragma once
// Pictures by number, drawn from the SVG artwork in res/art at their fixed sizes. A bitmap is
// drawn with one colour transparent (white everywhere in this program). A picture that is
// missing or cannot be drawn gives a null pixmap, so its control draws nothing.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <vector>

namespace kit {

inline constexpr QRgb kTransparentWhite = 0xFFFFFF;

class Pictures {
public:
    // Artwork file (under :/art) and size of picture `id` for the current model; empty when
    // the program has no such picture.
    static QString FileName(int id);
    static QSize Size(int id);

    // The picture with every pixel of `transparent` left out; cached.
    static QPixmap Load(int id, QRgb transparent = kTransparentWhite);
    // Starts drawing these pictures (white transparent) on a worker thread, so that the
    // window's set-up does not wait for them; Load takes the results when it needs them.
    static void Prefetch(std::vector<int> ids);

    // The program icon (picture 128) at the usual icon sizes.
    static QIcon ProgramIcon();
    // A square icon from picture `id` (toolbar, message box).
    static QIcon Icon(int id);
};

} // namespace kit
