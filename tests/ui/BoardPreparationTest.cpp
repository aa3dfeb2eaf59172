// The key set board prepared while the main window sits idle: once, only after the window's
// first paint, with nothing of the configuration or the selection changed and no window left.
#include "UiTestSupport.h"

#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/setting/BoardPreparation.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kit::test {
namespace {

// Counts the paints of key set boards anywhere in the application, shown or not.
class BoardPaints : public QObject {
public:
    BoardPaints() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<CKeyboardDlg*>(watched) != nullptr) {
            ++count;
        }
        return false;
    }
    int count = 0;
};

int OpenBoards() {
    int boards = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        boards += qobject_cast<CKeyboardDlg*>(widget) != nullptr ? 1 : 0;
    }
    return boards;
}

TEST(BoardPreparation, RunsOnceAfterTheFirstPaintAndChangesNothing) {
    CTallowKitApp app(ProfileFor(Model::Tallow));
    app.InitInstance();
    app.Config().SetKeySequence(5, 2, std::vector<KeyValue>{42, 59});
    app.selection.currentKey = 5;
    app.selection.currentLayer = 2;
    const KeyConfig before = app.Config();
    CTallowKitDlg window(app);
    BoardPaints paints;

    PrepareBoardWhenIdle(app, window);
    QTest::qWait(400);
    EXPECT_EQ(paints.count, 0) << "not before the window is painted";

    window.show();
    QTest::qWait(400);
    EXPECT_EQ(paints.count, 1);
    QTest::qWait(400);
    EXPECT_EQ(paints.count, 1) << "once";

    DeliverPosted();
    EXPECT_EQ(OpenBoards(), 0);
    EXPECT_EQ(std::memcmp(&before, &app.Config(), sizeof(KeyConfig)), 0);
    EXPECT_EQ(app.selection.currentKey, 5);
    EXPECT_EQ(app.selection.currentLayer, 2);
}

} // namespace
} // namespace kit::test
