// The yardstick for the programs' start-up: a Qt Widgets program with the same style and
// font that shows one dialog and, with KIT_EXIT_WHEN_SHOWN=1, ends as soon as it is shown.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    if (flag != nullptr && std::strcmp(flag, "1") == 0) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            std::puts("bare: window shown");
            std::fflush(stdout);
            dialog.done(0);
        });
    }
    return dialog.exec();
}
