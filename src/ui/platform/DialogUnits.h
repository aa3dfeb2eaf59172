#pragma once
// Dialog units of a dialog font: horizontally a quarter of the font's average character width,
// vertically an eighth of its height, as the dialog templates are written in.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kit {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }
    int X(int units) const { return Scale(units, baseX_, 4); }
    int Y(int units) const { return Scale(units, baseY_, 8); }
    QPoint Point(int ux, int uy) const { return {X(ux), Y(uy)}; }
    QSize Size(int uw, int uh) const { return {X(uw), Y(uh)}; }
    QRect Rect(const QRect& units) const { return {Point(units.x(), units.y()), Size(units.width(), units.height())}; }

private:
    // Rounded to the nearest pixel, as the templates' converter does.
    static int Scale(int units, int base, int divisor);

    int baseX_;
    int baseY_;
};

} // namespace kit
