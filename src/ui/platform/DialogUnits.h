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

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }
    int x(int units) const { return Scale(units, baseX_, 4); }
    int y(int units) const { return Scale(units, baseY_, 8); }
    QPoint point(int ux, int uy) const { return {x(ux), y(uy)}; }
    QSize size(int uw, int uh) const { return {x(uw), y(uh)}; }
    QRect rect(const QRect& units) const { return {point(units.x(), units.y()), size(units.width(), units.height())}; }

private:
    // Rounded to the nearest pixel, as the templates' converter does.
    static int Scale(int units, int base, int divisor);

    int baseX_;
    int baseY_;
};

} // namespace kit
