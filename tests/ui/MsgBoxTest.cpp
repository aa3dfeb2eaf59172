/*
 * Checks the message box from outside, through its controls, window flags, results and captions.
 * The layout tests call SetContent and then Initialise, and measure the controls without a modal
 * run. The behaviour tests queue their actions first and then call DoModal, which blocks until one
 * of those actions ends the box. The low hex digit of a style goes with the buttons and the
 * minimum width, the high digit with the icon. Prepared answers, the record of shown boxes, the
 * beep hook and the interface language are static state shared by all boxes, so tests have to
 * reset what they change.
 */
#include "UiTestSupport.h"

#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiMessages.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace kit::test {
namespace {

// Runs the box modally; `whileOpen` runs inside its modal loop.
int RunModal(CMsgBox& box, const std::function<void(CMsgBox&)>& whileOpen) {
    // Queued before DoModal because that call does not return while the box is open; the timer
    // fires once the modal loop runs. With the box as context, the call is dropped if the box is
    // destroyed first.
    QTimer::singleShot(0, &box, [&box, whileOpen] { whileOpen(box); });
    return box.DoModal();
}

// The text's left edge is read from the box, so the expected widths hold wherever the layout puts
// the text; they are the sum of this, the text width and 28 on the right.
int TextLeft(CMsgBox& box) {
    return box.Control(1103)->x();
}

class MsgBoxTest : public ::testing::Test {
protected:
    // An answer left over from an earlier test would end a later DoModal without showing the box,
    // and old records would shift the indexes into ShownBoxes.
    void SetUp() override {
        CMsgBox::ClearAnswers();
        CMsgBox::ClearShown();
        CMsgBox::SetBeepHook([this] { ++beeps_; });
    }
    // The hook captures this fixture, which is gone after the test, so it must not stay installed.
    void TearDown() override { CMsgBox::SetBeepHook(nullptr); }
    // Goes up by one for a box that is really run modally, and stays as it is for one answered by
    // the hook.
    int beeps_ = 0;
};

TEST_F(MsgBoxTest, ShortOkBoxTakesTheMinimumWidth) {
    CMsgBox box;
    box.SetContent(QStringLiteral("No Device"), QStringLiteral("Hi"), 0x31);
    box.Initialise();
    // 86 is the least text width of a one-button box, which is also the width of its button.
    const int width = 86 + TextLeft(box) + 28;
    EXPECT_EQ(box.width(), width);
    // A lone button is the second one, the rightmost; code that handles a one-button box must
    // expect null for the first.
    EXPECT_EQ(box.FirstButton(), nullptr);
    ASSERT_NE(box.SecondButton(), nullptr);
    EXPECT_EQ(box.SecondButton()->text(), QStringLiteral("Ok"));
    // The button is 86 by 30, so starting 116 from the right and 42 from the bottom leaves margins
    // of 30 and 12.
    EXPECT_EQ(box.SecondButton()->geometry(), QRect(width - 116, box.height() - 42, 86, 30));
    EXPECT_EQ(box.Control(1104)->width(), width);
}

TEST_F(MsgBoxTest, LongTextWidensTheBoxAndButtonsKeepTheirDistance) {
    CMsgBox box;
    const QString text = QStringLiteral("Data is transmiting, please keep the Usb Cable connecting !!");
    box.SetContent(QStringLiteral("All Clear"), text, 0x13);
    box.Initialise();
    const int textWidth = box.Control(1103)->fontMetrics().horizontalAdvance(text);
    // 182 is the minimum for two buttons. A text no wider than that would only measure the minimum
    // again, so the test stops here instead of passing for the wrong reason.
    ASSERT_GT(textWidth, 182);
    EXPECT_EQ(box.width(), textWidth + TextLeft(box) + 28);
    EXPECT_EQ(box.Control(1103)->width(), textWidth);
    // The left edges are 212 - 116 = 96 apart, which leaves a gap of 10 between buttons 86 wide.
    EXPECT_EQ(box.FirstButton()->pos(), QPoint(box.width() - 212, box.height() - 42));
    EXPECT_EQ(box.SecondButton()->pos(), QPoint(box.width() - 116, box.height() - 42));
    EXPECT_EQ(box.FirstButton()->text(), QStringLiteral("&Yes"));
}

// A text that explains what to do is longer than a screen's width in one line: it wraps, the
// box grows downwards, and every line stays inside the white band above the buttons.
TEST_F(MsgBoxTest, ATextTooLongForOneLineWrapsAndTheBoxGrowsDownwards) {
    // A one-line box of the same style gives the height that the wrapped box has to exceed.
    CMsgBox shortBox;
    shortBox.SetContent(QStringLiteral("T"), QStringLiteral("Hi"), 0x31);
    shortBox.Initialise();
    CMsgBox box;
    const QString text =
        QStringLiteral("The keyboard is connected, but this user may not open it. Install the package's "
                       "udev rule, then unplug and replug the keyboard, or log in at the computer.");
    box.SetContent(QStringLiteral("No Permission"), text, 0x31);
    box.Initialise();
    auto* label = static_cast<QLabel*>(box.Control(1103));
    EXPECT_LE(box.width(), 640);
    EXPECT_GT(box.height(), shortBox.height());
    EXPECT_TRUE(label->wordWrap());
    // heightForWidth is what the wrapped text needs at the label's width; a smaller label would
    // cut off the last lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_LE(label->geometry().bottom(), box.Control(1104)->geometry().bottom());
    EXPECT_EQ(box.SecondButton()->pos(), QPoint(box.width() - 116, box.height() - 42));
    EXPECT_LT(label->geometry().bottom(), box.SecondButton()->y());
}

// The lines of a label's text as it wraps at `width`, without the characters drawn as nothing.
QStringList WrappedLines(const QLabel& label, int width) {
    // Lays the text out again with the label's font and word wrapping, so that widths other than
    // the label's own can be tried without resizing the box.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine, because the next line begins where
        // this one ends.
        line.setLineWidth(width);
        // U+2060, the word joiner, is invisible but would still count as the last character and
        // hide a hyphen before it from the caller's check. Trimming drops the space at which the
        // line broke.
        lines.append(label.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The No Permission text wraps between words, never after the hyphen of "70-keyboardkit.rules"
// or "--model", in either language and at any width the box could give it; a screen reader
// still gets the text as written.
TEST_F(MsgBoxTest, AWrappedTextNeverBreaksAfterAHyphen) {
    // Declared outside the loop so that it outlives each change of language below.
    const InterfaceRestorer restorer;
    for (const StringSet language : {StringSet::English, StringSet::Chinese}) {
        UiResources::SetInterfaceSet(language);
        const QString text = UiResources::String(61).arg(QStringLiteral("tallow"));
        CMsgBox box;
        box.SetContent(UiResources::String(60), text, 0x31);
        box.Initialise();
        const auto* label = static_cast<QLabel*>(box.Control(1103));
        ASSERT_TRUE(label->wordWrap());
        // The label's own width shows just one way of wrapping. Stepping up to it from 120 moves
        // the breaks through the text and so puts many words at a line end.
        for (int width = 120; width <= label->width(); width += 3) {
            const QStringList lines = WrappedLines(*label, width);
            // The last line is left out because it ends with the text and not at a break.
            for (const QString& line : lines.first(lines.size() - 1)) {
                EXPECT_FALSE(line.endsWith(u'-')) << width << ": " << lines.join(u'|').toStdString();
            }
        }
        // Compared with the text as passed in, so characters added to the label to control
        // wrapping must not reach the accessible name.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(box.Control(1103))->text(QAccessible::Name), text);
    }
}

// Each icon is named for a screen reader as what it shows, in the window's language.
TEST_F(MsgBoxTest, IconsAreNamed) {
    const InterfaceRestorer restorer;
    struct Case {
        StringSet language;
        int style;
        const char* name;
    };
    const Case cases[] = {
        {StringSet::English, 0x21, "Notice"},   {StringSet::English, 0x31, "Error"},
        {StringSet::English, 0x13, "Question"}, {StringSet::English, 0x44, "Please wait"},
        {StringSet::Chinese, 0x31, "错误"},
    };
    for (const Case& c : cases) {
        UiResources::SetInterfaceSet(c.language);
        CMsgBox box;
        box.SetContent(QStringLiteral("T"), QStringLiteral("i"), c.style);
        box.Initialise();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(box.Control(1102))->text(QAccessible::Name),
                  QString::fromUtf8(c.name))
            << c.style;
    }
}

// The minimum applies to the text column, not to the whole box. For two buttons it is 86 + 10 + 86
// = 182, and for the progress box 320. Style 0x50 has low digit 0 and so no minimum, and its high
// digit 5 gives the same picture as 2, namely 173.
TEST_F(MsgBoxTest, MinimumWidthsAndIconsByStyle) {
    struct Case {
        int style;
        int minimum;
        int icon;
    };
    for (const Case c :
         {Case{0x21, 86, 173}, Case{0x12, 182, 175}, Case{0x33, 182, 174}, Case{0x44, 320, 176}, Case{0x50, 0, 173}}) {
        CMsgBox box;
        box.SetContent(QStringLiteral("T"), QStringLiteral("i"), c.style);
        box.Initialise();
        const int textWidth = box.Control(1103)->fontMetrics().horizontalAdvance(QStringLiteral("i"));
        EXPECT_EQ(box.width(), std::max(textWidth, c.minimum) + TextLeft(box) + 28) << c.style;
        EXPECT_EQ(box.IconPicture(), c.icon) << c.style;
    }
}

TEST_F(MsgBoxTest, ButtonsEscAndCloseMessageGiveTheirResults) {
    struct Case {
        int style;
        std::function<void(CMsgBox&)> act;
        int result;
    };
    // Escape on a Yes/No box gives IDCANCEL, not IDNO, so callers must expect a third result. The
    // close message gives IDOK whoever posts it.
    const Case cases[] = {
        {0x31, [](CMsgBox& b) { b.SecondButton()->click(); }, IDOK},
        {0x22, [](CMsgBox& b) { b.FirstButton()->click(); }, IDOK},
        {0x22, [](CMsgBox& b) { b.SecondButton()->click(); }, IDCANCEL},
        {0x13, [](CMsgBox& b) { b.FirstButton()->click(); }, IDYES},
        {0x13, [](CMsgBox& b) { b.SecondButton()->click(); }, IDNO},
        {0x13, [](CMsgBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, IDCANCEL},
        {0x31, [](CMsgBox& b) { PostWindowMessage(&b, UM_MSGBOX_CLOSE); }, IDOK},
    };
    for (const auto& c : cases) {
        CMsgBox box;
        box.SetContent(QStringLiteral("Title"), QStringLiteral("Text"), c.style);
        EXPECT_EQ(RunModal(box, c.act), c.result) << c.style;
    }
    // One beep for each modal run, whatever the style and however the box ended.
    EXPECT_EQ(beeps_, static_cast<int>(std::size(cases)));
}

// What the user's keys or a close request do to a box in its real modal run: its result, or
// kStayedOpen when the box was still open after them. Each key goes where the keyboard sends
// it, to the box's focus widget, looked up again after every key.
constexpr int kStayedOpen = -1;
constexpr int kClose = 0; // not a key: the window's close request

// Sends the keys from inside the modal loop, then queues a last step that notes whether the box is
// still there and closes it. Without that step a box that ignores the keys would keep DoModal from
// returning.
int RunWithKeys(int style, const std::vector<int>& keys) {
    CMsgBox box;
    box.SetContent(QStringLiteral("Title"), QStringLiteral("Text"), style);
    bool stayedOpen = false;
    QTimer::singleShot(0, &box, [&box, &stayedOpen, keys] {
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_EQ(modal, &box);
        for (const int key : keys) {
            // A box closed by an earlier key gets no more of them, and leaving here also skips the
            // step that would mark it as still open.
            if (!box.isVisible()) {
                return;
            }
            if (key == kClose) {
                box.close();
                continue;
            }
            QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
            QTest::keyClick(target, static_cast<Qt::Key>(key));
        }
        // Queued and not run at once, so that events already posted by the keys are handled first.
        QTimer::singleShot(0, &box, [&box, &stayedOpen] {
            stayedOpen = true;
            PostWindowMessage(&box, UM_MSGBOX_CLOSE);
        });
    });
    const int result = box.DoModal();
    // The closing message itself yields IDOK, which would look like a pressed Ok button, so the
    // flag takes precedence over the result.
    return stayedOpen ? kStayedOpen : result;
}

// The tab cases also fix where the focus starts. In 0x22 one Tab reaches Cancel, so Ok had it; in
// 0x13 one Tab reaches Yes and two reach No, so neither button had it. Style 0x31 gives IDCANCEL
// for Escape although it has no Cancel button.
TEST_F(MsgBoxTest, KeysAndCloseByStyleInTheModalRun) {
    struct Case {
        int style;
        std::vector<int> keys;
        int result;
    };
    const int enter = Qt::Key_Return;
    const int esc = Qt::Key_Escape;
    const int tab = Qt::Key_Tab;
    const Case cases[] = {
        {0x31, {enter}, IDOK},
        {0x31, {Qt::Key_Enter}, IDOK},
        {0x31, {esc}, IDCANCEL},
        {0x31, {kClose}, IDCANCEL},
        {0x22, {enter}, IDOK},
        {0x22, {esc}, IDCANCEL},
        {0x22, {kClose}, IDCANCEL},
        {0x22, {tab, enter}, IDCANCEL}, // the focus moved to Cancel
        // A question is never answered by Enter alone; once the user has moved the focus onto
        // a button, Enter presses that button.
        {0x13, {enter}, kStayedOpen},
        {0x13, {Qt::Key_Enter}, kStayedOpen},
        {0x13, {esc}, IDCANCEL},
        {0x13, {kClose}, IDCANCEL},
        {0x13, {tab, enter}, IDYES},
        {0x13, {tab, tab, enter}, IDNO},
        {0x13, {tab, Qt::Key_Space}, IDYES},
        {0x44, {enter}, kStayedOpen},
        {0x44, {esc}, kStayedOpen},
        {0x44, {kClose}, kStayedOpen},
    };
    for (const auto& c : cases) {
        // The message reads the first key, so each case needs at least one.
        EXPECT_EQ(RunWithKeys(c.style, c.keys), c.result)
            << "style 0x" << std::hex << c.style << std::dec << ", " << c.keys.size() << " keys, first " << c.keys[0];
    }
}

// The frame offers only what works: no box can be minimised or maximised, and only the
// progress box has no close button.
TEST_F(MsgBoxTest, FrameOffersOnlyWhatWorks) {
    for (const int style : {0x31, 0x22, 0x13, 0x44}) {
        CMsgBox box;
        box.SetContent(QStringLiteral("T"), QStringLiteral("t"), style);
        box.Initialise();
        // The native window, and with it windowHandle, exists only once the box has been shown.
        box.show();
        const Qt::WindowFlags flags = box.windowHandle()->flags();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << style;
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << style;
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << style; // no frame buttons added by default
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), style != 0x44) << style;
        EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), style != 0x44) << style;
        // Equal limits mean a fixed size, so the user cannot resize the box either.
        EXPECT_EQ(box.minimumSize(), box.maximumSize()) << style;
        box.hide();
    }
}

TEST_F(MsgBoxTest, ProgressBoxIgnoresTheKeyboardAndEndsOnTheCloseMessage) {
    CMsgBox box;
    box.SetContent(QStringLiteral("Data Transmission"), QStringLiteral("Data is transmiting"), 0x44);
    QStringList captions;
    int value = -1;
    const int result = RunModal(box, [&](CMsgBox& b) {
        QTest::keyClick(&b, Qt::Key_Escape);
        QTest::keyClick(&b, Qt::Key_Return);
        b.close();
        // Still visible after Escape, Return and a close request: the box waits for its owner's
        // message.
        EXPECT_TRUE(b.isVisible());
        PostWindowMessage(&b, UM_MSGBOX_PROGRESS, 50);
        // The progress message is posted, not handled on the spot, so its effect is read in a
        // later turn of the event loop.
        QTimer::singleShot(0, &b, [&] {
            captions << b.windowTitle();
            value = b.ProgressBar()->value();
            PostWindowMessage(&b, UM_MSGBOX_PROGRESS, 75);
            // The second value shows that the percentage is put after the original title each
            // time, giving [75%] and not [50%][75%].
            QTimer::singleShot(0, &b, [&] {
                captions << b.windowTitle();
                PostWindowMessage(&b, UM_MSGBOX_CLOSE);
            });
        });
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(value, 50);
    EXPECT_EQ(captions, (QStringList{"Data Transmission[50%]", "Data Transmission[75%]"}));
    // Starting at 15 and 40 narrower than the box, the bar ends 25 from the right edge; with a
    // height of 20 it leaves 16 below.
    EXPECT_EQ(box.ProgressBar()->geometry(), QRect(15, box.height() - 36, box.width() - 40, 20));
    EXPECT_EQ(beeps_, 1);
}

TEST_F(MsgBoxTest, ProgressMessageOnABoxWithoutBarChangesOnlyTheCaption) {
    CMsgBox box;
    box.SetContent(QStringLiteral("Result"), QStringLiteral("Text"), 0x21);
    box.Initialise();
    PostWindowMessage(&box, UM_MSGBOX_PROGRESS, 30);
    // No modal loop runs here, so the posted message has to be delivered by hand.
    DeliverPosted();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Result[30%]"));
    EXPECT_EQ(box.ProgressBar(), nullptr);
}

TEST_F(MsgBoxTest, ChineseButtonTexts) {
    UiResources::SetInterfaceSet(StringSet::Chinese);
    CMsgBox yesNo;
    yesNo.SetContent(QStringLiteral("清除全部"), QStringLiteral("是否清除全部设置？"), 0x13);
    yesNo.Initialise();
    CMsgBox okCancel;
    okCancel.SetContent(QStringLiteral("T"), QStringLiteral("t"), 0x22);
    okCancel.Initialise();
    // Set back before the checks: the buttons keep the texts they got in Initialise, whatever the
    // language is later.
    UiResources::SetInterfaceSet(StringSet::English);
    EXPECT_EQ(yesNo.FirstButton()->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(yesNo.SecondButton()->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(okCancel.FirstButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(okCancel.SecondButton()->text(), QStringLiteral("取消"));
}

TEST_F(MsgBoxTest, HookAnswersWithoutShowingAndRecordsTheBox) {
    // Serves the first box only; the second is answered by the function set below.
    CMsgBox::SetNextAnswer(IDYES);
    CMsgBox box;
    box.SetContent(QStringLiteral("All Clear"), QStringLiteral("Sure?"), 0x13);
    EXPECT_EQ(box.DoModal(), IDYES);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(beeps_, 0);

    // Returning nullopt leaves a box unanswered. The low digit of 0x31 makes the second box an Ok
    // box, so it gets IDOK.
    CMsgBox::SetAnswerer([](const CMsgBox& b) -> std::optional<int> {
        return b.ControlSet() == CMsgBox::MSGBOX_OK ? std::optional<int>(IDOK) : std::nullopt;
    });
    CMsgBox second;
    second.SetContent(QStringLiteral("Work Failed"), QStringLiteral("Open file failed !"), 0x31);
    EXPECT_EQ(second.DoModal(), IDOK);
    // Both boxes are recorded in order although neither was shown. The size is asserted first
    // because the lines below index the list.
    ASSERT_EQ(CMsgBox::ShownBoxes().size(), 2);
    EXPECT_EQ(CMsgBox::ShownBoxes()[1].text, QStringLiteral("Open file failed !"));
    EXPECT_EQ(CMsgBox::ShownBoxes()[1].style, 0x31);
}

} // namespace
} // namespace kit::test
