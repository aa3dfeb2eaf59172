#include "ui/platform/DocumentOpener.h"

#include <QProcess>
#include <QStandardPaths>

namespace kit {

void DocumentOpener::Open(const QString& path, Done done) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        done(false);
        return;
    }
    // Without a parent, and deleted only once xdg-open has ended: without a desktop session
    // xdg-open waits for the application it started, and deleting a running QProcess would kill
    // it, and with it the document's window, when the program ends first.
    auto* process = new QProcess;
    process->setProgram(xdgOpen);
    process->setArguments({path}); // one argument: no shell ever reads the path
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        done(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) { // no finished() follows
            process->deleteLater();
            done(false);
        }
    });
    process->start();
}

} // namespace kit
