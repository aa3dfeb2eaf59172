// A shop's label in its cell: wrapped first, then shrunk to the floor, then cut. Measured with the
// sheets' own font on a 600 dpi device, a 14 mm cell less its padding.
#include "print/LabelFit.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace kit::print {
namespace {

constexpr double kDotsPerMm = 600 / 25.4;

class LabelFitTest : public ::testing::Test {
protected:
    LabelFitTest() : device_(8, 8, QImage::Format_Grayscale8) {
        const int dotsPerMetre = static_cast<int>(std::lround(kDotsPerMm * 1000));
        device_.setDotsPerMeterX(dotsPerMetre);
        device_.setDotsPerMeterY(dotsPerMetre);
    }

    QFontMetricsF Metrics(const char* family) const {
        QFont font;
        font.setFamilies({QString::fromUtf8(family), QStringLiteral("WenQuanYi Micro Hei")});
        font.setPointSizeF(kLargestCaptionPt);
        return QFontMetricsF(font, &device_);
    }

    // Whatever the label, what is drawn stays inside the cell at the size chosen.
    static void ExpectInside(const FittedLabel& fitted, const QFontMetricsF& metrics, const QSizeF& room) {
        const double scale = fitted.points / kLargestCaptionPt;
        EXPECT_LE(metrics.lineSpacing() * static_cast<double>(fitted.lines.size()) * scale, room.height() + 1e-6);
        for (const QString& line : fitted.lines) {
            EXPECT_LE(metrics.horizontalAdvance(line) * scale, room.width() + 1e-6) << line.toStdString();
        }
    }

    QImage device_;
    const QSizeF room_ = QSizeF(12.8, 12.8) * kDotsPerMm;
};

TEST_F(LabelFitTest, WrapsThenShrinksThenCuts) {
    const struct {
        const char* label;
        QStringList lines; // empty: not checked line by line
        bool fullSize;     // at the largest size
        bool cut;
    } cases[] = {
        {"Coffee", {"Coffee"}, true, false},
        {"Hot\nChoc", {"Hot", "Choc"}, true, false},
        // Two words wider than the cell go onto two lines before anything is made smaller.
        {"Iced Tea Latte", {"Iced Tea", "Latte"}, true, false},
        {"Iced Tea with Lemon and Honey, Large", {}, false, false},
        {"Supercalifragilisticexpialidocious", {}, false, true},
        {"Supercalifragilisticexpialidocious and more words here to overflow the whole cell at any size, truly a very "
         "long label indeed, and then some more",
         {},
         false,
         true},
    };
    const QFontMetricsF metrics = Metrics("DejaVu Sans");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromUtf8(c.label);
        const FittedLabel fitted = FitLabel(label, metrics, room_);
        ExpectInside(fitted, metrics, room_);
        EXPECT_EQ(fitted.cut, c.cut);
        EXPECT_EQ(fitted.points == kLargestCaptionPt, c.fullSize) << fitted.points;
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(fitted.lines, c.lines);
        }
        if (c.cut) {
            EXPECT_EQ(fitted.points, kSmallestCaptionPt);
            EXPECT_TRUE(fitted.lines.last().endsWith(QStringLiteral("…"))) << fitted.lines.last().toStdString();
        } else {
            // Nothing lost and no word broken: the lines are the label's words in order.
            EXPECT_EQ(fitted.lines.join(' '), label.simplified());
        }
    }
}

TEST_F(LabelFitTest, ChineseWrapsBetweenCharacters) {
    const QFontMetricsF metrics = Metrics("WenQuanYi Micro Hei");
    const QString label = QStringLiteral("冰红茶加柠檬大杯");
    const FittedLabel fitted = FitLabel(label, metrics, room_);
    ExpectInside(fitted, metrics, room_);
    EXPECT_FALSE(fitted.cut);
    EXPECT_GT(fitted.lines.size(), 1) << "eight characters are wider than a 14 mm cell at 8 pt";
    EXPECT_EQ(fitted.lines.join(QString()), label);
}

TEST(LabelScriptTest, ChineseTextIsToldFromLatin) {
    EXPECT_TRUE(HasCjkText(QStringLiteral("咖啡")));
    EXPECT_TRUE(HasCjkText(QStringLiteral("Tea 茶")));
    EXPECT_TRUE(HasCjkText(QStringLiteral("，")));
    EXPECT_FALSE(HasCjkText(QStringLiteral("Café – 50 %")));
}

} // namespace
} // namespace kit::print
