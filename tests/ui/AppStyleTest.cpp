/*
 * Draws the same things through AppStyle and through plain Fusion and demands identical pixels.
 * One test renders pairs of group boxes that differ in nothing but their style, the other renders
 * standard icons at several sizes in both layout directions. Each test builds its own pair of
 * styles, which must outlive the widgets that use it.
 */
#include "ui/app/AppStyle.h"

#include <QGroupBox>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace kit::test {
namespace {

// The program's style next to plain Fusion: everything it draws must look the same.
struct StylePair {
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    AppStyle app{QStyleFactory::create(QStringLiteral("Fusion"))};
};

// Renders the widget without showing it. The result is a QImage because its == compares pixels,
// which QPixmap does not offer.
QImage Grab(QWidget& widget) { return widget.grab().toImage(); }

struct GroupBoxCase {
    const char* title;
    bool checkable;
    bool flat;
};

TEST(AppStyle, DrawsGroupBoxesAsFusionDoes) {
    StylePair styles;
    const GroupBoxCase cases[] = {
        {"", false, false},
        {"Layer Selecting", false, false},
        {"", true, false},
        {"Checked", true, false},
        {"Flat", false, true},
    };
    for (const auto& c : cases) {
        QGroupBox fusionBox(QString::fromUtf8(c.title));
        QGroupBox appBox(QString::fromUtf8(c.title));
        for (QGroupBox* box : {&fusionBox, &appBox}) {
            box->setCheckable(c.checkable);
            box->setFlat(c.flat);
            box->resize(180, 90);
        }
        fusionBox.setStyle(styles.fusion.get());
        appBox.setStyle(&styles.app);
        // Two of the cases have an empty title, so the suffix is what tells them apart in a
        // failure.
        EXPECT_EQ(Grab(appBox), Grab(fusionBox)) << c.title << (c.checkable ? " checkable" : "");
    }
}

TEST(AppStyle, OverflowArrowsLookAsFusionsWhenDrawn) {
    StylePair styles;
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                             QStyle::SP_MessageBoxWarning}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            // The direction reaches the style only through this option; a style that lost it on
            // the way could still pass left to right.
            option.direction = direction;
            const QIcon expected = styles.fusion->standardIcon(which, &option);
            const QIcon icon = styles.app.standardIcon(which, &option);
            // Two null icons would agree in size and pixels, and the comparisons below would pass
            // without having drawn anything.
            ASSERT_FALSE(icon.isNull()) << which;
            for (const int side : {8, 16, 32}) {
                const QSize size(side, side);
                EXPECT_EQ(icon.actualSize(size), expected.actualSize(size)) << which << " " << side;
                EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage()) << which << " " << side;
            }
        }
    }
}

} // namespace
} // namespace kit::test
