#include "ui/app/AppStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kit::test {
namespace {

// The program's style next to plain Fusion: everything it draws must look the same.
struct StylePair {
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    AppStyle app{QStyleFactory::create(QStringLiteral("Fusion"))};
};

QImage Grab(QWidget& widget) {
    return widget.grab().toImage();
}

struct GroupBoxCase {
    const char* title;
    bool checkable;
    bool flat;
    QSize size;
};

TEST(AppStyle, DrawsGroupBoxesAsFusionDoes) {
    StylePair styles;
    const GroupBoxCase cases[] = {
        {"", false, false, {180, 90}},
        {"", false, false, {800, 480}}, // as large as the main window's, which Qt fills on worker threads
        {"Layer Selecting", false, false, {130, 60}},
        {"Odd", false, false, {333, 217}},
        {"", true, false, {180, 90}},
        {"Checked", true, false, {180, 90}},
        {"Flat", false, true, {180, 90}},
        {"Tiny", false, false, {10, 10}},
    };
    for (const auto& c : cases) {
        QGroupBox fusionBox(QString::fromUtf8(c.title));
        QGroupBox appBox(QString::fromUtf8(c.title));
        for (QGroupBox* box : {&fusionBox, &appBox}) {
            box->setCheckable(c.checkable);
            box->setFlat(c.flat);
            box->resize(c.size);
        }
        fusionBox.setStyle(styles.fusion.get());
        appBox.setStyle(&styles.app);
        EXPECT_EQ(Grab(appBox), Grab(fusionBox)) << c.title << (c.checkable ? " checkable " : " ") << c.size.width();
    }
}

TEST(AppStyle, OverflowArrowsLookAsFusionsWhenDrawn) {
    StylePair styles;
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                             QStyle::SP_MessageBoxWarning}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon expected = styles.fusion->standardIcon(which, &option);
            const QIcon icon = styles.app.standardIcon(which, &option);
            ASSERT_FALSE(icon.isNull()) << which;
            for (const int side : {8, 16, 32}) {
                const QSize size(side, side);
                EXPECT_EQ(icon.actualSize(size), expected.actualSize(size)) << which << " " << side;
                EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage()) << which << " " << side;
            }
        }
    }
}

// A dark palette as the GTK dark theme gives one.
QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
    palette.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
    return palette;
}

// How far the most visible pixel of the unticked indicator stands from the window colour.
int IndicatorContrast(QAbstractButton& button, QStyle::SubElement indicator) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect area = button.style()->subElementRect(indicator, &option, &button);
    const QImage picture = button.grab().toImage();
    const int window = button.palette().color(QPalette::Window).lightness();
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            most = std::max(most, std::abs(picture.pixelColor(x, y).lightness() - window));
        }
    }
    return most;
}

// Unticked radio circles and check boxes must show on a dark window (Fusion's outline is darker
// than the window and all but vanishes there), and stay Fusion's on a light one.
TEST(AppStyle, IndicatorsShowOnDarkWindowsAndAreFusionsOnLightOnes) {
    StylePair styles;
    QRadioButton fusionRadio(QStringLiteral("Num"));
    QRadioButton appRadio(QStringLiteral("Num"));
    QCheckBox fusionCheck(QStringLiteral("Track 2"));
    QCheckBox appCheck(QStringLiteral("Track 2"));
    const struct {
        QAbstractButton* fusion;
        QAbstractButton* app;
        QStyle::SubElement indicator;
    } cases[] = {{&fusionRadio, &appRadio, QStyle::SE_RadioButtonIndicator},
                 {&fusionCheck, &appCheck, QStyle::SE_CheckBoxIndicator}};
    for (const auto& c : cases) {
        c.fusion->setStyle(styles.fusion.get());
        c.app->setStyle(&styles.app);
        for (QAbstractButton* button : {c.fusion, c.app}) {
            button->resize(80, 20);
        }
        c.fusion->setPalette(styles.fusion->standardPalette());
        c.app->setPalette(styles.fusion->standardPalette());
        EXPECT_EQ(Grab(*c.app), Grab(*c.fusion)) << c.app->text().toStdString() << " on a light window";
        c.app->setPalette(DarkPalette());
        EXPECT_GE(IndicatorContrast(*c.app, c.indicator), 60) << c.app->text().toStdString() << " on a dark window";
    }
}

// The dialog font names the installed family outright; the face drawn must be the one that
// asking for Microsoft YaHei gives, whether or not it is installed.
TEST(Appearance, DialogFontIsTheFaceMicrosoftYaHeiResolvesTo) {
    QFont requested(QStringLiteral("Microsoft YaHei"));
    requested.setPointSize(9);
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(requested).family());
    EXPECT_EQ(font.pointSize(), 9);
}

} // namespace
} // namespace kit::test
