// The yardstick for the programs' start-up: a Qt Widgets program with the same style and
// font that shows one dialog and, with KIT_EXIT_WHEN_SHOWN=1, ends as soon as it is shown.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ends the run once the dialog has been painted, as the programs do.
class ExitOnFirstPaint : public QObject {
public:
    explicit ExitOnFirstPaint(QDialog& dialog) : dialog_(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, &dialog_, [this] {
                std::puts("bare: window shown");
                std::fflush(stdout);
                dialog_.done(0);
            });
        }
        return false;
    }

private:
    QDialog& dialog_;
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(9);
    QApplication::setFont(font);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Hello"), &dialog));
    dialog.resize(765, 600);
    const char* flag = std::getenv("KIT_EXIT_WHEN_SHOWN");
    ExitOnFirstPaint exit(dialog);
    if (flag != nullptr && std::strcmp(flag, "1") == 0) {
        dialog.installEventFilter(&exit);
    }
    return dialog.exec();
}
