#include "ui/setting/BoardPreparation.h"

#include "ui/setting/CKeyboardDlg.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace kit {
namespace {

// Long enough after the first paint for the window to be on screen and the start-up's own
// queued work done; far shorter than a user needs to aim at a key.
constexpr int kIdleDelayMs = 150;

class PrepareAfterFirstPaint : public QObject {
public:
    PrepareAfterFirstPaint(CTallowKitApp& app, QWidget& window) : QObject(&window), app_(app), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            QPointer<QWidget> window(&window_);
            QTimer::singleShot(kIdleDelayMs, &window_, [&app = app_, window] {
                // Not under a box or dialog already open: whatever it is, it came first.
                QWidget* modal = QApplication::activeModalWidget();
                if (window && (modal == nullptr || modal == window)) {
                    PrepareBoard(app, *window);
                }
            });
            deleteLater();
        }
        return false;
    }

private:
    CTallowKitApp& app_;
    QWidget& window_;
};

} // namespace

void PrepareBoardWhenIdle(CTallowKitApp& app, QWidget& window) {
    new PrepareAfterFirstPaint(app, window);
}

void PrepareBoard(CTallowKitApp& app, QWidget& window) {
    CKeyboardDlg board(app, &window);
    board.SetCardMode(false);
    board.OnInitDialog(); // reads the selection and fills the lists; writes nothing
    QPixmap picture(board.size());
    board.render(&picture);
}

} // namespace kit
