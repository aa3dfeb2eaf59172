/*
 * Checks the key button from its caption to the messages it sends. Caption splitting is tested
 * alone, as a function of text and line limit. The other tests mostly use a button inside a shown
 * window: mouse events go to the button, it posts messages, DeliverPosted lets them arrive, and
 * the window's handlers append them to a list that the test compares. Messages must therefore be
 * delivered before the list is read.
 */
#include "UiTestSupport.h"

#include "ui/controls/CButtonCtrl.h"
#include "ui/platform/DialogWindow.h"
#include "ui/platform/UiMessages.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kit::test {
namespace {

struct SplitCase {
    const char* caption;
    int maxLines;
    QStringList lines;
};

// A caption with exactly as many lines as allowed is kept whole. With one more, the last allowed
// line gives way to the mark: a, b, c, d with a limit of 3 becomes a, b and "...". A limit of 0
// gives no lines, not even the mark; a break at the end adds no empty line, and & stays as typed.
TEST(ButtonCaption, SplitsAtLineBreaksAndMarksWhatDoesNotFit) {
    const SplitCase cases[] = {
        {"", 3, {}},
        {"a", 3, {"a"}},
        {"a\r\nb\r\nc", 3, {"a", "b", "c"}},
        {"a\r\nb\r\nc\r\nd\r\ne", 3, {"a", "b", "..."}},
        {"a\r\nb\r\nc\r\nd", 3, {"a", "b", "..."}},
        {"a\r\nb", 0, {}},
        {"\r\na\r\nb", 3, {"\r\na\r\nb"}}, // a break at the very start does not split
        {"a\r\n", 3, {"a"}},
        {"R&D\r\n&", 3, {"R&D", "&"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CButtonCtrl::SplitCaption(QString::fromUtf8(c.caption), c.maxLines), c.lines) << c.caption;
    }
}

struct ButtonFixture {
    ButtonFixture() : button(new CButtonCtrl(1010, &window)) {
        button->SetBitmaps(153, 167, 152);
        button->setGeometry(QRect(20, 20, 44, 50));
        window.resize(200, 200);
        window.show();
        // Whatever showing the window posts is delivered before the handlers exist, so it does not
        // end up in the recorded messages.
        DeliverPosted();
        window.OnMessage(UM_KEY_HOVER, [this](std::intptr_t id, std::intptr_t) {
            messages.push_back({UM_KEY_HOVER, id});
        });
        window.OnMessage(UM_KEY_LEAVE, [this](std::intptr_t id, std::intptr_t) {
            messages.push_back({UM_KEY_LEAVE, id});
        });
        window.OnMessage(UM_KEY_RBUTTONUP, [this](std::intptr_t id, std::intptr_t) {
            messages.push_back({UM_KEY_RBUTTONUP, id});
        });
    }
    // Must be declared before the button, whose initializer takes its address. As the Qt parent it
    // also deletes the button, so the raw pointer below needs no delete.
    DialogWindow window;
    CButtonCtrl* button;
    std::vector<std::pair<int, std::intptr_t>> messages;
};

TEST(ButtonCtrl, ShowsThreeLinesAndEndsWideLinesWithAnEllipsis) {
    ButtonFixture f;
    EXPECT_EQ(f.button->size(), QSize(44, 50));
    // 48 is the button's height of 50 less 2, and the division drops the remainder: a font 15 high
    // gives 3 lines, one 17 high gives 2. Hence the count is computed, not written as 3.
    EXPECT_EQ(f.button->MaxLines(), 48 / f.button->fontMetrics().height());
    f.button->SetCaption(QStringLiteral("LShift\r\nW\r\nwidewidewide\r\nd\r\ne"));
    const QStringList lines = f.button->VisibleLines();
    ASSERT_EQ(lines.size(), f.button->MaxLines());
    EXPECT_EQ(lines.first(), QStringLiteral("LShift"));
    EXPECT_EQ(lines.last(), QStringLiteral("..."));
    f.button->SetCaption(QStringLiteral("num_Enter_and_more"));
    // The single character U+2026 marks a line cut for width, unlike the three dots that stand for
    // dropped lines. value(0) gives an empty string if there is no line, so the check fails
    // instead of reading past the list.
    const QString wide = f.button->VisibleLines().value(0);
    EXPECT_TRUE(wide.endsWith(QChar(0x2026))) << wide.toStdString();
    EXPECT_LE(f.button->fontMetrics().horizontalAdvance(wide), 40);
}

TEST(ButtonCtrl, PostsHoverOnceLeaveOnceAndRightButtonUp) {
    ButtonFixture f;
    QTest::mouseMove(f.button, QPoint(5, 5));
    QTest::mouseMove(f.button, QPoint(10, 12));
    DeliverPosted();
    EXPECT_TRUE(f.button->MouseInside());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.button, &leave);
    // The leave must have reset the button's state: this move posts a second hover, while the
    // second of the two moves above posted none.
    QTest::mouseMove(f.button, QPoint(8, 8));
    QTest::mouseClick(f.button, Qt::RightButton);
    DeliverPosted();
    const std::vector<std::pair<int, std::intptr_t>> expected{
        {UM_KEY_HOVER, 1010}, {UM_KEY_LEAVE, 1010}, {UM_KEY_HOVER, 1010}, {UM_KEY_RBUTTONUP, 1010}};
    EXPECT_EQ(f.messages, expected);
}

TEST(ButtonCtrl, RightButtonCountsOnlyWhenReleasedOverThePressedKey) {
    struct Case {
        const char* label;
        bool press;
        QPoint release; // in the button's coordinates; the button is 44 x 50
        bool posted;
    };
    const Case cases[] = {
        {"press and release over the key", true, {10, 10}, true}, {"released beside the key", true, {60, 10}, false},
        {"released above the key", true, {10, -3}, false},        {"released on its last pixel", true, {43, 49}, true},
        {"release without a press", false, {10, 10}, false},
    };
    for (const auto& c : cases) {
        // A new button for each case, so that neither a held press nor a recorded message carries
        // over.
        ButtonFixture f;
        if (c.press) {
            QTest::mousePress(f.button, Qt::RightButton, {}, QPoint(10, 10));
        }
        // QTest hands the release to the button even when the point lies outside it, so the
        // coordinates alone must decide. Counting from 0, (43, 49) is still inside 44 x 50.
        QTest::mouseRelease(f.button, Qt::RightButton, {}, c.release);
        DeliverPosted();
        const bool posted = std::count(f.messages.begin(), f.messages.end(),
                                       std::pair<int, std::intptr_t>{UM_KEY_RBUTTONUP, 1010}) == 1;
        EXPECT_EQ(posted, c.posted) << c.label;
    }
    // A press released outside does not make a later lone release count.
    ButtonFixture f;
    QTest::mousePress(f.button, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(f.button, Qt::RightButton, {}, QPoint(90, 10));
    // The release outside must end the press although it posts nothing; were the press still held,
    // this release over the key would count.
    QTest::mouseRelease(f.button, Qt::RightButton, {}, QPoint(10, 10));
    DeliverPosted();
    EXPECT_EQ(std::count(f.messages.begin(), f.messages.end(), std::pair<int, std::intptr_t>{UM_KEY_RBUTTONUP, 1010}),
              0);
}

TEST(ButtonCtrl, WithoutFacesDrawsOnlyItsCaption) {
    DialogWindow window;
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; in
    // the other order the window would delete an object on the stack.
    CButtonCtrl button(1003, &window);
    // One id that fails is enough to leave the button without faces: the other two are ids the
    // fixture also uses.
    EXPECT_FALSE(button.SetBitmaps(9999, 167, 152));
    EXPECT_FALSE(button.HasFaces());
    button.resize(44, 50);
    button.SetCaption(QStringLiteral("a"));
    const QImage image = button.grab().toImage();
    EXPECT_FALSE(image.isNull()); // painting without faces must not fail
}

} // namespace
} // namespace kit::test
