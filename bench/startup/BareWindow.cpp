// The yardstick for the programs' start-up: a Qt Widgets program with the same style and
// font that shows one dialog of a program's size with as many controls (push buttons with a
// caption, laid out in a grid that fills it) and, with KIT_EXIT_WHEN_SHOWN=1, ends as soon as it
// is shown. Usage: bare_window [WIDTH HEIGHT CONTROLS]   (default 765 600 1)
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cmath>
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

// count buttons in a grid of about square cells over the dialog.
void AddButtons(QDialog& dialog, int count) {
    const int columns = std::max(
        1, static_cast<int>(std::ceil(std::sqrt(count * double(dialog.width()) / std::max(1, dialog.height())))));
    const int rows = (count + columns - 1) / columns;
    const int width = dialog.width() / columns;
    const int height = dialog.height() / std::max(1, rows);
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(QStringLiteral("Key %1").arg(i + 1), &dialog);
        button->setGeometry((i % columns) * width, (i / columns) * height, width - 2, height - 2);
    }
}

int Argument(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(9);
    QApplication::setFont(font);
    QDialog dialog;
    dialog.resize(Argument(argc, argv, 1, 765), Argument(argc, argv, 2, 600));
    AddButtons(dialog, Argument(argc, argv, 3, 1));
    const char* flag = std::getenv("KIT_EXIT_WHEN_SHOWN");
    ExitOnFirstPaint exit(dialog);
    if (flag != nullptr && std::strcmp(flag, "1") == 0) {
        dialog.installEventFilter(&exit);
    }
    return dialog.exec();
}
