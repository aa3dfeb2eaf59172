/*
 * Measures a font once and scales dialog units to pixels from that.
 */
#include "ui/platform/DialogUnits.h"

#include <QFontMetrics>

namespace kit {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (width + 26) / 52;
    baseY_ = metrics.height();
}

int DialogUnits::Scale(int units, int base, int divisor) {
    const int product = units * base;
    // Halves round away from zero: 5 units at base 6, divisor 4, give 32 / 4 = 8, and -5 give -8.
    return product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
}

} // namespace kit
