#include "ui/app/AppStyle.h"

#include <QApplication>
#include <QFontInfo>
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
